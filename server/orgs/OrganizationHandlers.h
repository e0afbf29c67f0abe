#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::orgs {

// GET /api/organizations: the caller's memberships.
net::HttpResponse listOrganizations(net::Context &context);
// POST /api/organizations: a new organization owned by the caller.
net::HttpResponse createOrganization(net::Context &context);

} // namespace tamarel::server::orgs
