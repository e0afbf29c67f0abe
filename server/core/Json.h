#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>
#include <string>
#include <string_view>

namespace tamarel::server {

// Conversions between the service's UTF-8 std::string world and Qt's JSON.
QString qs(std::string_view text);
std::string ss(const QString &text);
std::string toJson(const QJsonObject &object);
std::string toJson(const QJsonArray &array);
// Throws ApiError 400 unless `text` is a JSON object.
QJsonObject parseObject(std::string_view text);

// Field readers for request bodies: a wrong type is a 400 naming the field.
std::optional<std::string> optionalString(const QJsonObject &body, const char *field);
std::string requiredString(const QJsonObject &body, const char *field);
bool optionalBool(const QJsonObject &body, const char *field, bool fallback);

} // namespace tamarel::server
