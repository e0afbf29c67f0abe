/*
 * Reads the `exp` claim from the middle dot-separated segment of a token and compares it with a
 * given time in milliseconds.
 */
#include "core/session/TokenClaims.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace tamarel::core {

std::optional<qint64> tokenExpiryMs(const QString &token)
{
    const QStringList parts = token.split(u'.');
    if (parts.size() < 2)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1].toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // A segment that is not valid base64 gives no expiry rather than a partly decoded one.
    if (!decoded)
        return std::nullopt;
    const QJsonValue exp = QJsonDocument::fromJson(*decoded).object().value(u"exp");
    if (!exp.isDouble())
        return std::nullopt;
    // `exp` is in seconds; e.g. 1700000000 becomes 1700000000000 ms.
    return qint64(exp.toDouble() * 1000.0);
}

bool tokenExpired(const QString &token, qint64 nowMs)
{
    const auto expiry = tokenExpiryMs(token);
    // An unknown expiry counts as not expired.
    return expiry && nowMs >= *expiry;
}

} // namespace tamarel::core
