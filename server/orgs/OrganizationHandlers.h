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
// GET /api/organizations/:id (?withImages=true): the record with the caller's role.
net::HttpResponse getOrganization(net::Context &context);
// PUT /api/organizations/:id: name, description, address, trn, baseCurrency.
net::HttpResponse updateOrganization(net::Context &context);
// DELETE /api/organizations/:id: the owner removes it with all its data.
net::HttpResponse deleteOrganization(net::Context &context);
// PATCH /api/organizations/:id/letterhead and /stamp
net::HttpResponse updateLetterhead(net::Context &context);
net::HttpResponse updateStamp(net::Context &context);
// PATCH /api/organizations/:id/role-permissions and /roles
net::HttpResponse updateRolePermissions(net::Context &context);
net::HttpResponse updateRoles(net::Context &context);

} // namespace tamarel::server::orgs
