#pragma once

#include <QHash>
#include <QStackedWidget>
#include <functional>

namespace tamarel::app {

class Router;

// A screen factory: builds the widget for a route on first use.
using ScreenFactory = std::function<QWidget *(const QString &location)>;

// Shows the screen of the router's current path. Screens are built on first
// use; until one is ready the content area reads "Loading…".
class RouteHost : public QStackedWidget {
    Q_OBJECT
public:
    RouteHost(Router &router, ScreenFactory factory, QWidget *parent = nullptr);

    QWidget *currentScreen() const;

private:
    void show(const QString &location);
    void build(const QString &key, const QString &location);

    Router &m_router;
    ScreenFactory m_factory;
    QWidget *m_loading;
    QHash<QString, QWidget *> m_screens; // by lower-cased route path
};

} // namespace tamarel::app
