#pragma once

#include <QString>
#include <functional>

class QObject;

namespace tamarel::core {

class AuthStore;
class ServiceClient;

// The session's own calls through the plain account client. Failures are
// silent and leave the lists as they were; `done` runs either way.

// GET /api/organizations → setOrganizations (a missing list counts as empty).
void loadOrganizations(AuthStore &auth, ServiceClient &service, QObject *caller, std::function<void()> done = {});
// GET /api/notifications → setNotifications; only while a token is held.
void loadNotifications(AuthStore &auth, ServiceClient &service, QObject *caller);
// PUT /api/notifications/read-all → markAllNotificationsRead.
void markAllNotificationsRead(AuthStore &auth, ServiceClient &service, QObject *caller);
// DELETE /api/notifications/:id → removeNotification.
void removeNotification(AuthStore &auth, ServiceClient &service, const QString &id, QObject *caller);

} // namespace tamarel::core
