#pragma once

#include <QString>

namespace tamarel::identity {

// Where a screen goes after a successful sign-in: its `redirect` query when
// that is a path inside the program, else "/Home". A link from outside must
// not send a freshly signed-in user to another site or to a made-up place.
QString redirectTarget(const QString &location);

// One leading "/", then path segments of plain URL characters, with an
// optional query; no second "/" at the start, no backslash, no "..", no
// scheme, no spaces or control characters.
bool isInAppPath(const QString &path);

// "?redirect=<path, URL-encoded>" for an in-app path, else nothing.
QString redirectQuery(const QString &path);

// A query value of `location`, URL-decoded.
QString queryValue(const QString &location, const QString &key);

} // namespace tamarel::identity
