/*
 * Changes the active organization of the signed-in session. Entering or switching sets the active
 * organization and fresh-loads a path, while leaving a deleted one reloads the organization list
 * first and then picks between a plain navigation and a fresh load.
 */
#include "identity/account/ActiveOrganization.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SessionCalls.h"

#include <QJsonArray>

namespace tamarel::identity {

void enterOrganization(app::ClientContext &context, const QJsonObject &org, const QString &path)
{
    context.auth.setActiveOrg(org);
    context.navigator.freshLoad(path);
}

void switchOrganization(app::ClientContext &context, const QJsonObject &org)
{
    // Ids are compared, so choosing the organization already active does nothing.
    if (org.value(u"_id").toString() == context.auth.activeOrg().value(u"_id").toString())
        return;
    enterOrganization(context, org, QStringLiteral("/Home"));
}

void leaveDeletedOrganization(app::ClientContext &context, const QString &orgId, QObject *caller)
{
    // Read before the reload, since the answer can change which organization is active.
    const bool wasActive = context.auth.activeOrg().value(u"_id").toString() == orgId;
    // The callback captures the context by reference, so the context must outlive the reload.
    core::loadOrganizations(context.auth, context.service, caller, [&context, orgId, wasActive] {
        // The list may still name the deleted one when the reload failed.
        QJsonArray remaining;
        for (const QJsonValue &org : context.auth.organizations()) {
            if (org.toObject().value(u"_id").toString() != orgId)
                remaining.append(org);
        }
        // When another organization was deleted, only the list is pruned and the user goes to
        // "/Home" without rebuilding the frame.
        if (!wasActive) {
            context.auth.setOrganizations(remaining);
            context.navigator.navigate(QStringLiteral("/Home"));
            return;
        }
        // The active organization is cleared before the list is set and the frame is fresh-loaded,
        // so nothing of the deleted one survives.
        context.auth.setActiveOrg({});
        context.auth.setOrganizations(remaining);
        context.navigator.freshLoad(QStringLiteral("/Home"));
    });
}

} // namespace tamarel::identity
