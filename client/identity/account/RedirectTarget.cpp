/*
 * Checks and builds the redirect that a sign-in screen follows afterwards. isInAppPath filters by
 * a character shape, then by escaped slashes, decoded control characters and dot segments;
 * queryValue reads one decoded query item; redirectTarget and redirectQuery apply the check on the
 * way in and on the way out.
 */
#include "identity/account/RedirectTarget.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace tamarel::identity {

bool isInAppPath(const QString &path)
{
    // Segments of unreserved and sub-delimiter characters, ":" "@" and escapes;
    // the query may add "/" and "?".
    static const QRegularExpression shape(
        QStringLiteral(R"(^(/|(/[A-Za-z0-9._~!$&'()*+,;=:@%-]+)+/?)(\?[A-Za-z0-9._~!$&'()*+,;=:@%/?-]*)?$)"));
    if (!shape.match(path).hasMatch())
        return false;
    // Only the part before the first "?" is the path; the query is left to the shape test.
    const QString pathPart = path.section(QLatin1Char('?'), 0, 0);
    // An escaped slash or backslash would make a second leading "/" once decoded.
    if (pathPart.contains(QStringLiteral("%2f"), Qt::CaseInsensitive) ||
        pathPart.contains(QStringLiteral("%5c"), Qt::CaseInsensitive))
        return false;
    // Decoding first catches escaped controls and spaces, such as "%0a" or "%20", that the shape
    // test lets through as "%".
    const QString decoded = QUrl::fromPercentEncoding(pathPart.toUtf8());
    for (QChar c : decoded) {
        if (c.unicode() <= 0x20 || c == u'\x7f')
            return false;
    }
    // Dot segments are rejected after decoding, so "%2e%2e" fails like "..".
    for (const QString &segment : decoded.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QStringLiteral("..") || segment == QStringLiteral("."))
            return false;
    }
    return true;
}

QString queryValue(const QString &location, const QString &key)
{
    const qsizetype mark = location.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return {};
    // Everything after the first "?" is parsed as the query, and the value comes back fully
    // decoded.
    return QUrlQuery(location.mid(mark + 1)).queryItemValue(key, QUrl::FullyDecoded);
}

QString redirectTarget(const QString &location)
{
    const QString redirect = queryValue(location, QStringLiteral("redirect"));
    // Anything that is not an in-app path, empty included, falls back to "/Home".
    return isInAppPath(redirect) ? redirect : QStringLiteral("/Home");
}

QString redirectQuery(const QString &path)
{
    if (!isInAppPath(path))
        return {};
    // The whole path is percent-encoded, "/" and "?" included: "/a?b=1" gives
    // "?redirect=%2Fa%3Fb%3D1".
    return QStringLiteral("?redirect=") + QString::fromLatin1(QUrl::toPercentEncoding(path));
}

} // namespace tamarel::identity
