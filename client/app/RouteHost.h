#pragma once

#include <QHash>
#include <QStackedWidget>
#include <functional>

namespace tamarel::app {

class Router;

// A screen factory: builds the widget for a route on first use. It may
// decline (return nullptr) when it sends the user elsewhere instead, as the
// sign-in guard does; nothing is kept for that location then. A screen built
// with its host as `parent` is styled once; one built without is restyled whole
// when the host takes it in.
using ScreenFactory = std::function<QWidget *(const QString &location, QWidget *parent)>;

// Which screen of a host a location belongs to. Locations with the same key
// share one screen; an empty key means the location is not this host's, and
// the host keeps showing what it shows.
using ScreenKey = std::function<QString(const QString &location)>;

// The default key: the route path in lower case (case-insensitive routes,
// queries ignored).
QString routeKeyOf(const QString &location);

// Shows the screen of the current location. Screens are built on first use;
// until one is ready the content area reads "Loading…".
class RouteHost : public QStackedWidget {
    Q_OBJECT
public:
    // Follows `router`.
    RouteHost(Router &router, ScreenFactory factory, ScreenKey key = routeKeyOf, QWidget *parent = nullptr);
    // Follows the locations handed to show().
    RouteHost(const QString &location, ScreenFactory factory, ScreenKey key = routeKeyOf, QWidget *parent = nullptr);

    QWidget *currentScreen() const;
    void show(const QString &location);

private:
    void build(const QString &key, const QString &location);

    ScreenFactory m_factory;
    ScreenKey m_key;
    QWidget *m_loading;
    QString m_current;
    QHash<QString, QWidget *> m_screens;
};

} // namespace tamarel::app
