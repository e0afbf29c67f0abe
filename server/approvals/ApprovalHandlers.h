#pragma once

#include "server/approvals/Desk.h"
#include "server/net/Router.h"

#include <memory>

namespace tamarel::server::approvals {

// GET /api/approvals/?status=pending|all: the requests the member may see
// (managers all; others their own and those of modules they may view), each
// with the member's `canAct`.
net::HttpResponse listApprovals(net::Context &context);
// POST /api/approvals/:id/approve {note} and /reject {reason}.
net::Handler approveRequest(std::shared_ptr<const Desk> desk);
net::Handler rejectRequest(std::shared_ptr<const Desk> desk);
// PATCH /api/organizations/:id/approval-policies {approvalPolicies}: owners and admins.
net::HttpResponse updateApprovalPolicies(net::Context &context);

} // namespace tamarel::server::approvals
