#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::notifications {

// GET /api/notifications: the caller's notifications, newest first.
net::HttpResponse listNotifications(net::Context &context);
// PUT /api/notifications/read-all
net::HttpResponse readAllNotifications(net::Context &context);
// DELETE /api/notifications/:id
net::HttpResponse deleteNotification(net::Context &context);

} // namespace tamarel::server::notifications
