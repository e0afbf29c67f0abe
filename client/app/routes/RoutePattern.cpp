/*
 * Turns a location into route segments and scores each pattern against them to find the best one
 * and its parameters. fit is the shared test. It gives one score per segment, and its result
 * drives both the choice in bestPattern and the extraction in matchPattern. Both functions read
 * only the path part of the location. matchPattern also parses the query after '?'.
 */
#include "app/routes/RoutePattern.h"

#include "app/Router.h"

#include <QUrl>

namespace tamarel::app {
namespace {

QStringList segmentsOf(const QString &path)
{
    // Empty parts are dropped, so "/Sales//Quotes/" gives ["Sales", "Quotes"] and "/" gives an
    // empty list.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool isParameter(const QString &segment)
{
    return segment.startsWith(QLatin1Char(':'));
}

// Per segment: 1 for a literal that matched, 0 for a parameter; nothing when
// the pattern does not fit.
std::optional<QList<int>> fit(const QStringList &pattern, const QStringList &path)
{
    // Segment counts must agree, so every score list that bestPattern compares has the same
    // length.
    if (pattern.size() != path.size())
        return std::nullopt;
    QList<int> score;
    score.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (isParameter(pattern[i]))
            score << 0;
        else if (pattern[i].compare(path[i], Qt::CaseInsensitive) == 0)
            score << 1;
        else
            return std::nullopt;
    }
    return score;
}

// "?a=1&b=2#top" yields "a=1&b=2"; a location without '?' yields an empty query.
QString queryOf(const QString &location)
{
    const qsizetype mark = location.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return {};
    QString query = location.mid(mark + 1);
    const qsizetype hash = query.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        query.truncate(hash);
    return query;
}

} // namespace

std::optional<qsizetype> bestPattern(std::span<const QString> patterns, const QString &location)
{
    const QStringList path = segmentsOf(routePathOf(location));
    std::optional<qsizetype> best;
    QList<int> bestScore;
    for (qsizetype i = 0; i < qsizetype(patterns.size()); ++i) {
        const auto score = fit(segmentsOf(patterns[size_t(i)]), path);
        // QList comparison is lexicographic, so the first differing segment decides. For
        // "/Sales/Quotes/new", "/Sales/Quotes/:id" scores [1,1,0] and "/Sales/Quotes/new" scores
        // [1,1,1], and the latter wins. On equal scores the earlier pattern is kept, because the
        // comparison is strict.
        if (score && (!best || *score > bestScore)) {
            best = i;
            bestScore = *score;
        }
    }
    return best;
}

std::optional<RouteMatch> matchPattern(const QString &pattern, const QString &location)
{
    const QString path = routePathOf(location);
    const QStringList patternSegments = segmentsOf(pattern);
    const QStringList pathSegments = segmentsOf(path);
    if (!fit(patternSegments, pathSegments))
        return std::nullopt;
    RouteMatch match{pattern, location, path, {}, QUrlQuery(queryOf(location))};
    for (qsizetype i = 0; i < patternSegments.size(); ++i) {
        if (isParameter(patternSegments[i]))
            match.params.insert(patternSegments[i].mid(1), QUrl::fromPercentEncoding(pathSegments[i].toUtf8()));
    }
    return match;
}

} // namespace tamarel::app
