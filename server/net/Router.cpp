/*
 * Matches request paths against route patterns held in a tree of segment nodes. add walks or grows
 * the tree along a pattern, records each :name in order, and hangs the route's entry on the last
 * node. match splits and decodes the path, then find walks the tree depth-first, trying the
 * literal child before the param child and backtracking. It collects param values that line up by
 * position with the entry's paramNames.
 */
#include "server/net/Router.h"

#include "server/net/Url.h"

#include <algorithm>
#include <stdexcept>

namespace tamarel::server::net {

namespace {

// Drops the first character, which callers have checked is a slash, then splits on '/'. "/a/b/"
// gives [a, b], "/" gives [""], and "/a//b" keeps its inner empty segment.
std::vector<std::string_view> rawSegments(std::string_view path)
{
    std::vector<std::string_view> segments;
    path.remove_prefix(1);
    while (true) {
        const auto slash = path.find('/');
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) {
            break;
        }
        path.remove_prefix(slash + 1);
    }
    if (segments.size() > 1 && segments.back().empty()) {
        segments.pop_back();
    }
    return segments;
}

} // namespace

std::optional<std::vector<std::string>> pathSegments(std::string_view path)
{
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    std::vector<std::string> segments;
    // Splitting comes before decoding, so a slash produced by decoding stays inside its segment.
    // One undecodable segment rejects the whole path.
    for (const auto raw : rawSegments(path)) {
        auto decoded = percentDecode(raw);
        if (!decoded) {
            return std::nullopt;
        }
        segments.push_back(std::move(*decoded));
    }
    return segments;
}

Router::Router()
    : root_(std::make_unique<Node>())
{
}

Router::~Router() = default;

void Router::add(Route route)
{
    if (route.pattern.empty() || route.pattern.front() != '/' || !route.handler) {
        throw std::invalid_argument("Malformed route: " + route.method + " " + route.pattern);
    }
    Node *node = root_.get();
    std::vector<std::string> names;
    for (const auto segment : rawSegments(route.pattern)) {
        // A pattern of just "/" splits into one empty segment, so it is refused here too.
        if (segment.empty()) {
            throw std::invalid_argument("Empty segment in route " + route.pattern);
        }
        if (segment.front() == ':') {
            names.emplace_back(segment.substr(1));
            // Every :param at one depth shares a single child, whatever its name, so /a/:id and
            // /a/:orgId reach the same node.
            if (!node->param) {
                node->param = std::make_unique<Node>();
            }
            node = node->param.get();
        } else {
            auto &child = node->literals[std::string(segment)];
            if (!child) {
                child = std::make_unique<Node>();
            }
            node = child.get();
        }
    }
    if (route.access == Access::OrgInPath && std::find(names.begin(), names.end(), "id") == names.end()) {
        throw std::invalid_argument("Route " + route.pattern + " names its organization without an :id");
    }
    // Duplicates are found per node and method, so two patterns that differ only in their param
    // names count as the same route.
    for (const auto *entry : node->entries) {
        if (entry->route.method == route.method) {
            throw std::invalid_argument("Route declared twice: " + route.method + " " + route.pattern);
        }
    }
    // The deque keeps earlier entries at fixed addresses as it grows; the raw pointers in
    // node->entries rely on that.
    entries_.push_back(Entry{std::move(route), std::move(names)});
    node->entries.push_back(&entries_.back());
}

const Router::Entry *Router::find(const Node &node, const std::vector<std::string> &segments, std::size_t at,
                                  std::string_view method, std::vector<std::string> &values, bool &pathSeen) const
{
    if (at == segments.size()) {
        for (const auto *entry : node.entries) {
            if (entry->route.method == method) {
                return entry;
            }
        }
        // No entry for this method, but a route ends here, so match reports NoMethod rather than
        // NoPath.
        pathSeen = pathSeen || !node.entries.empty();
        return nullptr;
    }
    const auto &segment = segments[at];
    // For /a/new, a literal /a/new wins; if it lacks the method, /a/:id is still tried.
    if (auto literal = node.literals.find(segment); literal != node.literals.end()) {
        if (const auto *entry = find(*literal->second, segments, at + 1, method, values, pathSeen)) {
            return entry;
        }
    }
    // An empty segment never fills a param, so "/a//b" cannot match /a/:x/b.
    if (node.param && !segment.empty()) {
        values.push_back(segment);
        if (const auto *entry = find(*node.param, segments, at + 1, method, values, pathSeen)) {
            return entry;
        }
        // Undoes the push, so values holds only the params along the path that finally matches.
        values.pop_back();
    }
    return nullptr;
}

RouteMatch Router::match(std::string_view method, std::string_view path) const
{
    RouteMatch result;
    const auto segments = pathSegments(path);
    if (!segments) {
        result.outcome = RouteMatch::Outcome::BadPath;
        return result;
    }
    std::vector<std::string> values;
    bool pathSeen = false;
    const auto *entry = find(*root_, *segments, 0, method, values, pathSeen);
    if (!entry) {
        result.outcome = pathSeen ? RouteMatch::Outcome::NoMethod : RouteMatch::Outcome::NoPath;
        return result;
    }
    result.outcome = RouteMatch::Outcome::Found;
    result.route = &entry->route;
    // Both lists have equal length: find pushes one value per param node on the matched path, and
    // add recorded one name per param node on that same path.
    for (std::size_t i = 0; i < values.size(); ++i) {
        result.params.emplace_back(entry->paramNames[i], std::move(values[i]));
    }
    return result;
}

std::size_t Router::bodyLimit(std::string_view method, std::string_view path) const
{
    const auto found = match(method, path);
    return found.route ? found.route->bodyLimit : kDefaultBodyLimit;
}

std::vector<const Route *> Router::routes() const
{
    std::vector<const Route *> all;
    for (const auto &entry : entries_) {
        all.push_back(&entry.route);
    }
    return all;
}

} // namespace tamarel::server::net
