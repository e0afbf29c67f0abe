#pragma once

#include "server/store/Session.h"

#include <QJsonObject>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamarel::server::approvals {

// A change held for approval. `body` keeps what lists show and what approval
// needs: `title`, `amount`, `payload` (the change as asked), `steps` (the chain
// copied from the policy when it was asked), `requestedByName`, `reason`,
// `resultDocNumber`, `resultDocId`.
struct Request {
    std::string id;
    std::string orgId;
    std::string docType;
    std::string module;
    std::string action;   // "create", "update", "delete" or "finalize" (a document's own approval)
    std::string targetId; // the document an update, delete or finalize is about
    std::int64_t targetVersion = 0;
    std::string status = "pending";
    int currentStep = 0;
    std::string requestedByKey; // users.id, for notifications
    std::string requestedBy;    // login id, as records name their owner
    QJsonObject body;
    std::int64_t version = 1;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
};

struct Decision {
    int step = 0;
    std::string userKey;
    std::string userId;
    std::string verdict; // "approved" or "rejected"
    std::string note;
    std::int64_t at = 0;
};

void insertRequest(store::Session &session, const Request &request);
std::optional<Request> findRequest(store::Session &session, const std::string &orgId, const std::string &id);
// Newest first; `pendingOnly` leaves out decided requests.
std::vector<Request> listRequests(store::Session &session, const std::string &orgId, bool pendingOnly,
                                  std::int64_t limit);
// Stores the request as its next version when it is still at `request.version`;
// false when someone else decided it in between.
bool saveRequest(store::Session &session, Request &request);
// Opens a decided request again with its own id (a document asked to be approved anew).
void reopenRequest(store::Session &session, Request &request);

// False when the user already decided this step of the request.
bool addDecision(store::Session &session, const Request &request, const Decision &decision);
std::vector<Decision> decisionsOf(store::Session &session, const std::string &orgId, const std::string &requestId);

// The organization's members (user key, role), and how a user is shown: their name, else their login.
std::vector<std::pair<std::string, std::string>> memberRoles(store::Session &session, const std::string &orgId);
std::string shownName(store::Session &session, const std::string &userKey);

} // namespace tamarel::server::approvals
