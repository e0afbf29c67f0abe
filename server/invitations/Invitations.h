#pragma once

#include "server/core/Identity.h"
#include "server/notifications/Notifications.h"
#include "server/store/Session.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamarel::server::invitations {

// An invitation token is 256 random bits. It is looked up by a keyed hash, and
// kept sealed so that managers can copy the link again; it is never stored readable.
struct TokenKeys {
    std::string lookup; // keys the hash
    std::string seal;   // 32-byte secretbox key
};

inline constexpr std::int64_t kInvitationLifetimeMs = 7LL * 24 * 60 * 60 * 1000;

struct NewInvitation {
    std::string orgId;
    std::string orgName;
    std::string email; // lower case
    std::string role;
    std::string invitedBy; // login id of the inviting manager
};

struct Created {
    QJsonObject invitation; // as listed, with its token
    std::string token;
    std::vector<notifications::Delivery> deliveries; // to an account that already has the e-mail
};

// A new pending invitation; one still pending for the same e-mail is cancelled.
// 409 when the e-mail already belongs to a member.
Created createInvitation(store::Session &session, const TokenKeys &keys, const NewInvitation &invitation,
                         std::int64_t now);

// Pending, unexpired invitations: `_id`, `userId` (the e-mail), `role`,
// `invitedBy`, `expiresAt`, and `token` only when `withTokens`.
QJsonArray pendingInvitations(store::Session &session, const TokenKeys &keys, const std::string &orgId, bool withTokens,
                              std::int64_t now);

// Only an invitation of that organization; false when there is none pending.
bool cancelInvitation(store::Session &session, const std::string &orgId, const std::string &id);

// What the invitation screen shows: `orgName`, `role`, `invitedBy`, `userId`,
// `expiresAt`, `status` ("pending", "accepted", "cancelled" or "expired").
std::optional<QJsonObject> invitationByToken(store::Session &session, const TokenKeys &keys, const std::string &token,
                                             std::int64_t now);

struct Accepted {
    QJsonObject answer; // `orgId`, `orgName`, `role`
    std::vector<notifications::Delivery> deliveries;
};

// Makes the signed-in user a member, once: the token must be pending and
// unexpired, and the account's e-mail the invited one (and proven by a code
// when `provenEmailNeeded`).
Accepted acceptInvitation(store::Session &session, const TokenKeys &keys, const std::string &token,
                          const Principal &user, bool provenEmailNeeded, std::int64_t now);

} // namespace tamarel::server::invitations
