#pragma once

#include <QJsonObject>
#include <QString>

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

// The organization switcher: another organization is entered at "/Home"; the
// active one changes nothing.
void switchOrganization(app::ClientContext &context, const QJsonObject &org);

// After `orgId` was deleted: the user continues in another of their
// organizations, or on the no-organization screen when none is left.
void leaveDeletedOrganization(app::ClientContext &context, const QString &orgId, QObject *caller);

} // namespace tamarel::identity
