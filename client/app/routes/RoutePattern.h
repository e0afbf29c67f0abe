#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrlQuery>
#include <optional>
#include <span>

namespace tamarel::app {

// A location matched against a route pattern such as "/Sales/Quotes/:id/print".
struct RouteMatch {
    QString pattern;                // the route's pattern as written in the table
    QString location;               // the whole location, query included
    QString path;                   // the path part of the location
    QHash<QString, QString> params; // ":id" → "42", decoded
    QUrlQuery query;

    QString param(const QString &name) const { return params.value(name); }
    QString queryValue(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

// Picks the pattern for `location`: letter case is ignored, and at the first
// place where two candidates differ a literal segment wins over a parameter
// ("/Sales/Quotes/new" is the new-quote form, not the quote "new"). Returns
// the index into `patterns`.
std::optional<qsizetype> bestPattern(std::span<const QString> patterns, const QString &location);

// The match of `location` against one pattern, or nothing.
std::optional<RouteMatch> matchPattern(const QString &pattern, const QString &location);

} // namespace tamarel::app
