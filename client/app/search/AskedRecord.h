#pragma once

#include "app/Navigator.h"
#include "app/routes/RoutePattern.h"

#include <QObject>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

namespace tamarel::app {

// A list screen opens the record its address names with "?id=", as a found
// record's target does: on its first visit and on every later move to it. The
// window keeps one screen per route, so a later address reaches the kept
// screen as a move, not as a new screen.
inline void openAskedRecords(Navigator &navigator, const RouteMatch &match, QObject *screen,
                             std::function<void(const QString &id)> open)
{
    if (const QString id = match.queryValue(QStringLiteral("id")); !id.isEmpty())
        open(id);
    navigator.watch(screen, [path = match.path, open = std::move(open)](const QString &location) {
        const QUrl url(location);
        if (url.path().compare(path, Qt::CaseInsensitive) != 0)
            return;
        const QString id = QUrlQuery(url).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        if (!id.isEmpty())
            open(id);
    });
}

} // namespace tamarel::app
