/*
 * Bridges UTF-8 std::string and Qt strings and JSON, parses request bodies and reads typed fields
 * from them, turning every malformed input into a 400 ApiError.
 */
#include "server/core/Json.h"

#include "server/core/ApiError.h"

#include <QJsonDocument>

namespace tamarel::server {

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ss(const QString &text)
{
    return text.toStdString();
}

std::string toJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

std::string toJson(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject parseObject(std::string_view text)
{
    QJsonParseError error{};
    // fromRawData wraps the caller's text without copying it, so the text must stay alive during
    // the parse.
    const auto document =
        QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())), &error);
    if (error.error != QJsonParseError::NoError) {
        // The message carries Qt's reason and the byte offset so the client can locate the fault.
        throw ApiError::badRequest("Malformed JSON body: " + ss(error.errorString()) + " at offset " +
                                   std::to_string(error.offset));
    }
    if (!document.isObject()) {
        throw ApiError::badRequest("The request body must be a JSON object");
    }
    return document.object();
}

std::optional<std::string> optionalString(const QJsonObject &body, const char *field)
{
    const auto value = body.value(QLatin1String(field));
    // A missing field and an explicit null both count as absent.
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    if (!value.isString()) {
        throw ApiError::invalidField(field, "must be a string");
    }
    return ss(value.toString());
}

std::string requiredString(const QJsonObject &body, const char *field)
{
    auto value = optionalString(body, field);
    // An empty string counts as missing, so "" for a required field is refused like an absent one.
    if (!value || value->empty()) {
        throw ApiError::invalidField(field, "is required");
    }
    return *value;
}

bool optionalBool(const QJsonObject &body, const char *field, bool fallback)
{
    const auto value = body.value(QLatin1String(field));
    if (value.isUndefined() || value.isNull()) {
        return fallback;
    }
    // No coercion: the string "true" or the number 1 is refused with the field named.
    if (!value.isBool()) {
        throw ApiError::invalidField(field, "must be true or false");
    }
    return value.toBool();
}

} // namespace tamarel::server
