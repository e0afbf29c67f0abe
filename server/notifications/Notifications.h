#pragma once

#include "server/store/Session.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <string>
#include <vector>

namespace tamarel::server::net {
class Hub;
}

namespace tamarel::server::notifications {

// A notification for one user about one organization ("invite", "accepted",
// "role_changed", "removed" ...).
struct Notice {
    std::string userKey;
    std::string orgId;
    std::string type;
    std::string title;
    std::string message;
    QJsonObject metadata{};
};

// A stored notification waiting for its transaction to commit before it is pushed.
struct Delivery {
    std::string userKey;
    std::string orgId;
    QJsonObject payload; // the notification as listed
};

// Stores the notice inside the caller's transaction.
Delivery addNotification(store::Session &session, const Notice &notice, std::int64_t now);
// After the commit: each to its own user's sockets, and nobody else's.
void deliver(net::Hub &hub, const std::vector<Delivery> &deliveries);

// The user's notifications, newest first, as the client keeps them: `_id`,
// `type`, `title`, `message`, `createdAt`, `read`, `metadata`, `orgId`.
QJsonArray notificationsOf(store::Session &session, const std::string &userKey);
void markAllRead(store::Session &session, const std::string &userKey);
// Only the user's own: another user's id is not found.
bool removeNotification(store::Session &session, const std::string &userKey, const std::string &id);
// With the organization itself.
void removeOrganizationNotifications(store::Session &session, const std::string &orgId);

} // namespace tamarel::server::notifications
