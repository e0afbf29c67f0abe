/*
 * Keeps navigation history as a list whose last entry is the current location and state. navigate
 * appends an entry, replace overwrites the last one, and back removes it. Each of these emits
 * pathChanged with the new current location.
 */
#include "app/Router.h"

namespace tamarel::app {
namespace {

QString normalised(const QString &path)
{
    // Adds a missing leading slash, so "Home" becomes "/Home".
    return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

} // namespace

Router::Router(QString initialPath, QObject *parent)
    : QObject(parent)
    , m_history{{normalised(initialPath), {}}}
{
}

void Router::navigate(const QString &path, const QJsonObject &state)
{
    m_history.append({normalised(path), state});
    Q_EMIT pathChanged(currentPath());
}

void Router::replace(const QString &path, const QJsonObject &state)
{
    m_history.last() = {normalised(path), state};
    Q_EMIT pathChanged(currentPath());
}

void Router::back()
{
    // The first entry is never removed, so the history is never empty and last() stays valid.
    if (!canGoBack())
        return;
    m_history.removeLast();
    Q_EMIT pathChanged(currentPath());
}

QString routePathOf(const QString &location)
{
    const qsizetype cut = location.indexOf(QLatin1Char('?'));
    QString path = cut < 0 ? location : location.left(cut);
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        path.truncate(hash);
    // Trailing slashes are stripped but a lone "/" is kept; "/a/b/?x=1#y" gives "/a/b".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace tamarel::app
