#pragma once

#include "app/routes/RoutePattern.h"

#include <QString>
#include <optional>
#include <span>
#include <type_traits>

class QWidget;

namespace tamarel::app {

struct ClientContext;

// Who may open a route: anyone; a signed-in user on a full-window screen
// (behind the sign-in guard); a signed-in user inside the main layout.
enum class Guard { Public, SignIn, SignedIn };

// Builds a route's screen. A screen class is listed as makeScreen<Screen>; a
// captureless lambda with the same signature works as well. A screen that takes
// a parent is built inside it, so that the style sheet is matched once.
using RouteFactory = QWidget *(*)(ClientContext &context, const RouteMatch &match, QWidget *parent);

template <class Screen> QWidget *makeScreen(ClientContext &context, const RouteMatch &match, QWidget *parent)
{
    if constexpr (std::is_constructible_v<Screen, ClientContext &, const RouteMatch &, QWidget *>)
        return new Screen(context, match, parent);
    else if constexpr (std::is_constructible_v<Screen, ClientContext &, const RouteMatch &>)
        return new Screen(context, match);
    else if constexpr (std::is_constructible_v<Screen, ClientContext &, QWidget *>)
        return new Screen(context, parent);
    else
        return new Screen(context);
}

struct Route {
    QString pattern;
    Guard guard;
    RouteFactory make; // nullptr: the screen is not built yet, a placeholder stands in
};

// Every route in table order.
std::span<const Route> routes();

struct ResolvedRoute {
    const Route *route;
    RouteMatch match;
};

// The route of a location; nothing for an unknown path.
std::optional<ResolvedRoute> resolveRoute(const QString &location);

// The window's screens: every location inside the main layout (unknown ones
// included) shares the one layout of the frame; the others are full-window.
QString frameKeyOf(const QString &location);
QWidget *createScreen(ClientContext &context, const QString &location, QWidget *parent = nullptr);

// The main layout's content: its own routes and the page for unknown paths;
// other locations are not the layout's (empty key).
QString contentKeyOf(const QString &location);
QWidget *createContent(ClientContext &context, const QString &location, QWidget *parent = nullptr);

} // namespace tamarel::app
