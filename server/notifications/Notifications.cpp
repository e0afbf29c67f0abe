/*
 * Stores per-user notifications in the notifications table and pushes them over the hub.
 * addNotification inserts a row within the caller's write transaction and returns a Delivery
 * carrying the same JSON that the list endpoint shows. Callers hand these to deliver only after
 * the write returns, so a write that throws pushes nothing. Each reading and changing function
 * filters by user key, except removeOrganizationNotifications, which clears by organization.
 */
#include "server/notifications/Notifications.h"

#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/net/Hub.h"

#include <QJsonDocument>

namespace tamarel::server::notifications {

namespace {

// The newest this many are kept in the list the bell shows.
constexpr std::int64_t kListed = 100;

// Builds the one client shape used both for live pushes and for listed rows, so a pushed
// notification and the same one reloaded later have identical fields. createdAt is converted from
// milliseconds to an ISO time string.
QJsonObject listed(const std::string &id, const std::string &orgId, const std::string &type, const std::string &title,
                   const std::string &message, const QJsonObject &metadata, bool read, std::int64_t createdAt)
{
    return QJsonObject{{"_id", qs(id)},
                       {"type", qs(type)},
                       {"title", qs(title)},
                       {"message", qs(message)},
                       {"createdAt", qs(isoTime(createdAt))},
                       {"read", read},
                       {"metadata", metadata},
                       {"orgId", qs(orgId)}};
}

} // namespace

Delivery addNotification(store::Session &session, const Notice &notice, std::int64_t now)
{
    // The id is made here, not by the database, so the returned Delivery can carry it before the
    // transaction commits.
    const auto id = randomId();
    // New rows always start unread (is_read 0). Metadata is stored as serialised JSON text.
    session.execute(
        "INSERT INTO notifications (id, user_key, org_id, type, title, message, metadata, is_read, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)",
        {id, notice.userKey, notice.orgId, notice.type, notice.title, notice.message, toJson(notice.metadata), now});
    return Delivery{notice.userKey, notice.orgId,
                    listed(id, notice.orgId, notice.type, notice.title, notice.message, notice.metadata, false, now)};
}

void deliver(net::Hub &hub, const std::vector<Delivery> &deliveries)
{
    for (const auto &delivery : deliveries) {
        // Each delivery is routed by its own organization and user key, so a batch can reach
        // several users, each getting only their own entry.
        hub.notify(delivery.orgId, delivery.userKey, delivery.payload);
    }
}

QJsonArray notificationsOf(store::Session &session, const std::string &userKey)
{
    QJsonArray list;
    // Ties on created_at are broken by id, which keeps the order stable. Only the newest kListed
    // (100) rows are returned; older rows stay stored but are not listed.
    for (const auto &row : session.query("SELECT id, org_id, type, title, message, metadata, is_read, created_at "
                                         "FROM notifications WHERE user_key = ? "
                                         "ORDER BY created_at DESC, id DESC LIMIT ?",
                                         {userKey, kListed})) {
        // Metadata that fails to parse, or is not a JSON object, becomes an empty object.
        const auto metadata = QJsonDocument::fromJson(QByteArray::fromStdString(row.text(5))).object();
        // A null org_id is listed as an empty string.
        list.append(listed(row.text(0), row.optionalText(1).value_or(""), row.text(2), row.text(3), row.text(4),
                           metadata, row.integer(6) != 0, row.integer(7)));
    }
    return list;
}

void markAllRead(store::Session &session, const std::string &userKey)
{
    // The is_read = 0 condition touches only unread rows, so running it again changes nothing.
    session.execute("UPDATE notifications SET is_read = 1 WHERE user_key = ? AND is_read = 0", {userKey});
}

bool removeNotification(store::Session &session, const std::string &userKey, const std::string &id)
{
    // Returns true only when exactly one row was deleted; a wrong id or a different owner gives
    // false.
    return session.execute("DELETE FROM notifications WHERE id = ? AND user_key = ?", {id, userKey}) == 1;
}

void removeOrganizationNotifications(store::Session &session, const std::string &orgId)
{
    session.execute("DELETE FROM notifications WHERE org_id = ?", {orgId});
}

} // namespace tamarel::server::notifications
