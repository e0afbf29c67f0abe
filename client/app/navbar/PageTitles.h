#pragma once

#include <QString>

namespace tamarel::app {

struct PageTitle {
    QString title;
    QString parent;     // the breadcrumb before the title, empty when none
    bool known = false; // false when the title is the "Dashboard" fallback
};

// The navigation bar's title and breadcrumb for a location: the exact path in
// the title table, else the first table path the location starts with, else
// "Dashboard"; the parent from the first breadcrumb prefix the path starts with.
PageTitle pageTitleOf(const QString &location);

} // namespace tamarel::app
