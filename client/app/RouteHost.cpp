#include "app/RouteHost.h"

#include "app/Router.h"

#include <QLabel>
#include <QTimer>

namespace tamarel::app {

RouteHost::RouteHost(Router &router, ScreenFactory factory, QWidget *parent)
    : QStackedWidget(parent)
    , m_router(router)
    , m_factory(std::move(factory))
    , m_loading(new QLabel(tr("Loading…"), this))
{
    static_cast<QLabel *>(m_loading)->setAlignment(Qt::AlignCenter);
    m_loading->setProperty("role", QStringLiteral("muted"));
    m_loading->setAccessibleName(tr("Loading…"));
    addWidget(m_loading);
    connect(&m_router, &Router::pathChanged, this, &RouteHost::show);
    show(m_router.currentPath());
}

QWidget *RouteHost::currentScreen() const
{
    return currentWidget() == m_loading ? nullptr : currentWidget();
}

void RouteHost::show(const QString &location)
{
    const QString key = routePathOf(location).toLower();
    if (QWidget *screen = m_screens.value(key)) {
        setCurrentWidget(screen);
        return;
    }
    setCurrentWidget(m_loading);
    // Built on the next turn of the event loop so that "Loading…" is drawn first.
    QTimer::singleShot(0, this, [this, key, location] {
        if (routePathOf(m_router.currentPath()).toLower() == key && !m_screens.contains(key))
            build(key, location);
    });
}

void RouteHost::build(const QString &key, const QString &location)
{
    QWidget *screen = m_factory(location);
    m_screens.insert(key, screen);
    addWidget(screen);
    setCurrentWidget(screen);
}

} // namespace tamarel::app
