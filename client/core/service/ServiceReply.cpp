/*
 * Picks the text shown for a failed call: the first non-empty string among two body keys, in the
 * order each method asks, else the fallback.
 */
#include "core/service/ServiceReply.h"

namespace tamarel::core {
namespace {

QString firstText(const QJsonObject &body, QStringView a, QStringView b, const QString &fallback)
{
    for (QStringView key : {a, b}) {
        // A missing key or a value that is not a string reads as empty and is passed over.
        const QString text = body.value(key).toString();
        if (!text.isEmpty())
            return text;
    }
    return fallback;
}

} // namespace

QString ServiceReply::errorText(const QString &fallback) const
{
    return firstText(body, u"message", u"error", fallback);
}

QString ServiceReply::errorTextErrorFirst(const QString &fallback) const
{
    return firstText(body, u"error", u"message", fallback);
}

} // namespace tamarel::core
