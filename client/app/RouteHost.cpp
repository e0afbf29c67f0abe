/*
 * Keeps a stack of screens keyed by ScreenKey, building each through the factory on first use and
 * showing a "Loading…" label meanwhile. show either switches to a built screen or schedules a
 * build. build runs from a zero-delay timer and adds whatever the factory returns. The constructor
 * that takes a router ties show to its pathChanged.
 */
#include "app/RouteHost.h"

#include "app/Router.h"

#include <QLabel>
#include <QTimer>

namespace tamarel::app {

QString routeKeyOf(const QString &location)
{
    return routePathOf(location).toLower();
}

RouteHost::RouteHost(Router &router, ScreenFactory factory, ScreenKey key, QWidget *parent)
    : RouteHost(router.currentPath(), std::move(factory), std::move(key), parent)
{
    connect(&router, &Router::pathChanged, this, &RouteHost::show);
}

RouteHost::RouteHost(const QString &location, ScreenFactory factory, ScreenKey key, QWidget *parent)
    : QStackedWidget(parent)
    , m_factory(std::move(factory))
    , m_key(std::move(key))
    , m_loading(new QLabel(tr("Loading…"), this))
{
    static_cast<QLabel *>(m_loading)->setAlignment(Qt::AlignCenter);
    m_loading->setProperty("role", QStringLiteral("muted"));
    m_loading->setAccessibleName(tr("Loading…"));
    addWidget(m_loading);
    show(location);
}

QWidget *RouteHost::currentScreen() const
{
    return currentWidget() == m_loading ? nullptr : currentWidget();
}

void RouteHost::show(const QString &location)
{
    const QString key = m_key(location);
    // With an empty key, m_current is left as it was, so a pending build for the shown key still
    // goes ahead.
    if (key.isEmpty())
        return;
    m_current = location;
    // Built screens are reused, and every screen made so far stays in the stack for the host's
    // lifetime.
    if (QWidget *screen = m_screens.value(key)) {
        setCurrentWidget(screen);
        return;
    }
    setCurrentWidget(m_loading);
    // Built on the next turn of the event loop so that "Loading…" is drawn first.
    QTimer::singleShot(0, this, [this, key, location] {
        // The build is skipped if a later show moved to a different key meanwhile, or if an
        // earlier timer already built this key.
        if (m_key(m_current) == key && !m_screens.contains(key))
            build(key, location);
    });
}

void RouteHost::build(const QString &key, const QString &location)
{
    QWidget *screen = m_factory(location, this);
    // When the factory declines, nothing is stored, "Loading…" stays current, and the next show of
    // this key asks the factory again.
    if (!screen)
        return;
    m_screens.insert(key, screen);
    addWidget(screen);
    setCurrentWidget(screen);
}

} // namespace tamarel::app
