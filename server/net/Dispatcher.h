#pragma once

#include "server/core/Identity.h"
#include "server/core/Services.h"
#include "server/net/Http.h"
#include "server/net/Router.h"
#include "server/store/Session.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamarel::server::net {

// Who the caller is: implemented by the accounts and organizations modules. Both
// calls read inside the transaction the dispatcher opened for the request.
class Gatekeeper {
public:
    virtual ~Gatekeeper() = default;
    // A valid, unexpired, unrevoked token → its user.
    virtual std::optional<Principal> authenticate(store::Session &session, std::string_view token) = 0;
    // The user's membership of `orgId`; nothing when not a member.
    virtual std::optional<Membership> admit(store::Session &session, const Principal &user,
                                            const std::string &orgId) = 0;
};

// Turns a complete request into a response: routing, query and JSON parsing,
// authentication and organization admission by the route's access (one read
// transaction, which a read-only route's handler shares), the handler, and every
// failure into `{message, error}` with its status.
class Dispatcher {
public:
    Dispatcher(const Router &router, Gatekeeper &gatekeeper, Services &services);

    HttpResponse handle(const HttpRequest &request) const;
    // What a session needs once the header names the route: the body limit, and
    // the threads that answer it (its own io thread only for a quick read on a
    // database whose reads never wait).
    struct Plan {
        std::size_t bodyLimit = kDefaultBodyLimit;
        Runs runs = Runs::OnWorkers;
    };
    Plan plan(std::string_view method, std::string_view target) const;
    std::optional<Principal> authenticate(std::string_view token) const;

private:
    HttpResponse route(const HttpRequest &request) const;
    void admit(Context &context, store::Session &session, Access access) const;

    const Router &router_;
    Gatekeeper &gatekeeper_;
    Services &services_;
};

} // namespace tamarel::server::net
