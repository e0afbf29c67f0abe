/*
 * Builds a plain screen showing a title and the route path, for routes that have no screen of
 * their own. placeholderTitle first tries the navigation bar's title table, then the sidebar's
 * entries and their links, and finally the path's last segment.
 */
#include "app/PlaceholderScreen.h"

#include "app/Router.h"
#include "app/navbar/PageTitles.h"
#include "app/sidebar/SidebarModel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamarel::app {

QString placeholderTitle(const QString &path)
{
    const QString routePath = routePathOf(path);
    const PageTitle page = pageTitleOf(routePath);
    // "/Home" always takes the table's title, even when the table does not mark it known.
    if (page.known || routePath.compare(QLatin1String("/Home"), Qt::CaseInsensitive) == 0)
        return page.title;
    // Matching ignores case, and the first entry or link in sidebar order wins.
    for (const SidebarEntry &entry : sidebarEntries()) {
        if (!entry.isGroup() && entry.target.compare(routePath, Qt::CaseInsensitive) == 0)
            return entry.label;
        for (const SidebarLink &link : entry.links) {
            if (link.target.compare(routePath, Qt::CaseInsensitive) == 0)
                return link.label;
        }
    }
    const QStringList parts = routePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // For "/Sales/Quotes/12" with no table or sidebar match, the title is "12". "/" splits into no
    // parts and gives "Tamarel".
    return parts.isEmpty() ? QStringLiteral("Tamarel") : parts.last();
}

PlaceholderScreen::PlaceholderScreen(const QString &path, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(6);
    auto *title = new QLabel(placeholderTitle(path), this);
    title->setProperty("role", QStringLiteral("title"));
    // routePathOf drops the query and fragment, so "/Backups?x=1" shows "/Backups".
    auto *where = new QLabel(routePathOf(path), this);
    where->setProperty("role", QStringLiteral("muted"));
    layout->addWidget(title);
    layout->addWidget(where);
    layout->addStretch();
}

} // namespace tamarel::app
