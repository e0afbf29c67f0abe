#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::invitations {

// POST /api/organizations/:id/invite: a manager invites an e-mail; the answer carries the token.
net::HttpResponse inviteMember(net::Context &context);
// GET /api/organizations/:id/invitations: pending ones; tokens only for managers.
net::HttpResponse listInvitations(net::Context &context);
// DELETE /api/organizations/:id/invitations/:invitationId
net::HttpResponse cancelInvitation(net::Context &context);
// GET /api/invitations/:token (no session needed)
net::HttpResponse readInvitation(net::Context &context);
// POST /api/invitations/accept with `token`
net::HttpResponse acceptInvitation(net::Context &context);

} // namespace tamarel::server::invitations
