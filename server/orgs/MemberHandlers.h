#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::orgs {

// GET /api/organizations/:id/members
net::HttpResponse listMembers(net::Context &context);
// PUT /api/organizations/:id/members/:userId/role with `role`
net::HttpResponse changeMemberRole(net::Context &context);
// DELETE /api/organizations/:id/members/:userId
net::HttpResponse removeMember(net::Context &context);

} // namespace tamarel::server::orgs
