#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>

class QObject;

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::identity {

// Every change of the active organization ends in a fresh load of the
// signed-in frame, so that no screen, cache, base currency or realtime
// connection of the previous organization lives on.

// Makes `org` the active organization and loads `path` afresh.
void enterOrganization(app::ClientContext &context, const QJsonObject &org, const QString &path);

// After `orgId` was deleted: the user continues in another of their
// organizations, or on the no-organization screen when none is left.
void leaveDeletedOrganization(app::ClientContext &context, const QString &orgId, QObject *caller);

// GET /api/organizations into the session; failures keep the list as it was.
void reloadOrganizations(app::ClientContext &context, QObject *caller, std::function<void()> done = {});

} // namespace tamarel::identity
