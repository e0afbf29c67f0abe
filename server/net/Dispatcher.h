#pragma once

#include "server/core/Identity.h"
#include "server/core/Services.h"
#include "server/net/Http.h"
#include "server/net/Router.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamarel::server::net {

// Who the caller is: implemented by the accounts and organizations modules.
class Gatekeeper {
public:
    virtual ~Gatekeeper() = default;
    // A valid, unexpired, unrevoked token → its user.
    virtual std::optional<Principal> authenticate(std::string_view token) = 0;
    // The user's membership of `orgId`; nothing when not a member.
    virtual std::optional<Membership> admit(const Principal &user, const std::string &orgId) = 0;
};

// Turns a complete request into a response: routing, query and JSON parsing,
// authentication and organization admission by the route's access, the handler,
// and every failure into `{message, error}` with its status.
class Dispatcher {
public:
    Dispatcher(const Router &router, Gatekeeper &gatekeeper, Services &services);

    HttpResponse handle(const HttpRequest &request) const;
    std::size_t bodyLimit(std::string_view method, std::string_view target) const;
    std::optional<Principal> authenticate(std::string_view token) const { return gatekeeper_.authenticate(token); }

private:
    HttpResponse route(const HttpRequest &request) const;

    const Router &router_;
    Gatekeeper &gatekeeper_;
    Services &services_;
};

} // namespace tamarel::server::net
