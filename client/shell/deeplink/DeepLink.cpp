/*
 * Converts links of the app's URL scheme into in-app paths, and passes the first new link of each
 * delivered list on as navigate.
 */
#include "shell/deeplink/DeepLink.h"

#include <QRegularExpression>

namespace tamarel::shell {

QString deepLinkPath(const QString &url)
{
    static const QRegularExpression leadingScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*://"));
    QString path = url;
    return path.replace(leadingScheme, QStringLiteral("/"));
}

bool isOwnSchemeLink(const QString &argument, const QString &scheme)
{
    return argument.startsWith(scheme + QStringLiteral("://"), Qt::CaseInsensitive);
}

void DeepLinkHandler::handle(const QStringList &urls)
{
    if (urls.isEmpty())
        return;
    const QString &url = urls.first();
    // Only the last link handled is compared, so A, B, A navigates three times.
    if (url == m_lastUrl)
        return;
    m_lastUrl = url;
    Q_EMIT navigate(deepLinkPath(url));
}

} // namespace tamarel::shell
