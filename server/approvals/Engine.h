#pragma once

#include "server/approvals/Policies.h"
#include "server/approvals/Requests.h"
#include "server/core/Identity.h"
#include "server/notifications/Notifications.h"

#include <QJsonObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tamarel::server::net {
class Context;
struct HttpResponse;
} // namespace tamarel::server::net

namespace tamarel::server::approvals {

// Who asks or decides, in which organization, and when.
struct Asker {
    std::string userKey;
    std::string userId;
    Membership membership;
    std::int64_t now = 0;
};
Asker askerOf(const net::Context &context);

// A create, update or delete the organization's policy may hold back. The facts
// are worked out only when a policy covers the action.
struct Change {
    std::string module;
    std::string action;
    std::string targetId{};
    std::int64_t targetVersion = 0;
    QJsonObject payload{};
    std::function<Facts()> facts{};
};

// A request just made or moved on, with the notifications to send once its
// transaction has committed.
struct Outcome {
    Request request;
    bool finished = false; // approved by its last step, or rejected
    std::vector<notifications::Delivery> deliveries;
};

// In the caller's write transaction: when the policy of the change's module is on,
// covers the action and its trigger fires for the facts, the change is stored as a
// pending request carrying its payload, its requester and the version of the
// document it changes, and its first approvers are told; nothing otherwise.
std::optional<Outcome> holdIfRequired(store::Session &session, const Asker &asker, const Change &change);

// A document's own approval or rejection (a sales order's "approved"): under a
// policy covering "approve" whose trigger fires, the decision goes through the
// document's request (its id is the document's, opened when first needed);
// `finished` says whether the status may move now, otherwise the approval was
// counted and more are needed. Without such a policy: the approve right, and
// nobody approves a document they created. 403 when the asker may not decide.
struct Document {
    std::string module;
    std::string docType;
    std::string id;
    std::int64_t version = 0;
    std::string owner; // login id of its creator
    std::function<Facts()> facts;
};
enum class Verdict { Approve, Reject };
// A document submitted for approval: under such a policy its request is opened
// (or found) and the approvers told; nothing otherwise.
std::optional<Outcome> askForApproval(store::Session &session, const Asker &asker, const Document &document);
Outcome decideOnDocument(store::Session &session, const Asker &asker, const Document &document, Verdict verdict,
                         const std::string &note);

// One decision on a pending request; the caller applies the change when
// `finished` with an approval, then stores the request (saveStored).
// 403 for the requester and for anyone the running step does not name, 409 for a
// second approval of one step by the same user, 422 once it is decided.
Outcome decide(store::Session &session, const Asker &asker, Request request, Verdict verdict, const std::string &note);
// 409 when someone else decided the request in between.
void saveStored(store::Session &session, Request &request);

// Whether the user may approve or reject the request now.
bool canAct(const Request &request, const Asker &asker, const std::vector<Decision> &decisions);

// The request as lists show it, with the user's `canAct` and its decisions.
QJsonObject listed(const Request &request, const std::vector<Decision> &decisions, bool canActNow);

// After the commit: notifications to their users and "approvals_updated" to the organization.
void announce(net::Context &context, const std::vector<notifications::Delivery> &deliveries);
// 202 with the held request as `data`, after announcing it.
net::HttpResponse answerHeld(net::Context &context, const Outcome &held);

} // namespace tamarel::server::approvals
