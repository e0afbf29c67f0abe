#pragma once

#include "server/net/Http.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamarel::server::net {

class Context;
using Handler = std::function<HttpResponse(Context &)>;

// Who may call a route: anyone, a signed-in user, a member of the organization
// named by X-Org-ID, or a member of the organization named by the path's :id
// (/api/organizations/:id/..., called without X-Org-ID).
enum class Access { Public, User, Org, OrgInPath };

// Which threads run a handler. Handlers wait on the database, so they run on the
// worker pool. A read of one record may be answered on the connection's io thread
// where reads never wait: it is over before a realtime notice would notice. Public
// documents rendered for anyone holding a link run on a small pool of their own,
// so a burst of them never takes the workers from signed-in users.
enum class Runs { OnWorkers, AtOnce, OnRenderers };

struct Route {
    std::string method;
    std::string pattern; // "/api/organizations/:id/members": literal segments and :params
    Handler handler;
    Access access = Access::User;
    std::size_t bodyLimit = kDefaultBodyLimit;
    // The handler only reads the database (through Context::read) and has no other
    // effect, so it may run again on a retry: it shares the read transaction that
    // admitted the caller instead of opening its own.
    bool readOnly = false;
    Runs runs = Runs::OnWorkers;
};

using PathParams = std::vector<std::pair<std::string, std::string>>;

struct RouteMatch {
    enum class Outcome { Found, NoPath, NoMethod, BadPath };
    Outcome outcome = Outcome::NoPath;
    const Route *route = nullptr;
    PathParams params;
};

// Path patterns in a tree of segments. A literal segment wins over a :param at the
// same place; a trailing slash is ignored; segments are percent-decoded after splitting.
class Router {
public:
    Router();
    ~Router();
    Router(const Router &) = delete;
    Router &operator=(const Router &) = delete;

    // Throws std::invalid_argument for a malformed pattern or a route declared twice.
    void add(Route route);
    RouteMatch match(std::string_view method, std::string_view path) const;
    // The body limit of the route a request is for; the default when there is none.
    std::size_t bodyLimit(std::string_view method, std::string_view path) const;
    // Every route, in the order added.
    std::vector<const Route *> routes() const;

private:
    struct Entry {
        Route route;
        std::vector<std::string> paramNames;
    };
    struct Node {
        std::map<std::string, std::unique_ptr<Node>, std::less<>> literals;
        std::unique_ptr<Node> param;
        std::vector<const Entry *> entries;
    };

    const Entry *find(const Node &node, const std::vector<std::string> &segments, std::size_t at,
                      std::string_view method, std::vector<std::string> &values, bool &pathSeen) const;

    std::deque<Entry> entries_;
    std::unique_ptr<Node> root_;
};

// Splits and decodes a request path; nothing when it is not a valid path.
std::optional<std::vector<std::string>> pathSegments(std::string_view path);

} // namespace tamarel::server::net
