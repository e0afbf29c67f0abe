/*
 * HTTP handlers for the caller's own notifications. Each takes the user key from the authenticated
 * user and runs a single read or write through the Notifications functions. As a result, a request
 * can only list, mark or delete rows stored under that key.
 */
#include "server/notifications/NotificationHandlers.h"

#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/notifications/Notifications.h"
#include "server/store/Database.h"

namespace tamarel::server::notifications {

net::HttpResponse listNotifications(net::Context &context)
{
    const auto &userKey = context.user().userKey;
    return net::ok(
        context.services().db.read([&](store::Session &session) { return notificationsOf(session, userKey); }));
}

net::HttpResponse readAllNotifications(net::Context &context)
{
    const auto &userKey = context.user().userKey;
    context.services().db.write([&](store::Session &session) { markAllRead(session, userKey); });
    return net::ok(QJsonObject{}, "All notifications marked as read");
}

net::HttpResponse deleteNotification(net::Context &context)
{
    const auto &userKey = context.user().userKey;
    const auto &id = context.param("id");
    // The delete matches only when both the id and the user key agree, so another user's
    // notification gets the same 404 as an id that does not exist.
    if (!context.services().db.write(
            [&](store::Session &session) { return removeNotification(session, userKey, id); })) {
        throw ApiError::notFound("Notification not found");
    }
    return net::ok(QJsonObject{{"_id", qs(id)}}, "Notification removed");
}

} // namespace tamarel::server::notifications
