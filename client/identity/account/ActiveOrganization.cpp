#include "identity/account/ActiveOrganization.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"

#include <QJsonArray>

namespace tamarel::identity {

void enterOrganization(app::ClientContext &context, const QJsonObject &org, const QString &path)
{
    context.auth.setActiveOrg(org);
    context.navigator.freshLoad(path);
}

void leaveDeletedOrganization(app::ClientContext &context, const QString &orgId, QObject *caller)
{
    const bool wasActive = context.auth.activeOrg().value(u"_id").toString() == orgId;
    reloadOrganizations(context, caller, [&context, orgId, wasActive] {
        // The list may still name the deleted one when the reload failed.
        QJsonArray remaining;
        for (const QJsonValue &org : context.auth.organizations()) {
            if (org.toObject().value(u"_id").toString() != orgId)
                remaining.append(org);
        }
        if (!wasActive) {
            context.auth.setOrganizations(remaining);
            context.navigator.navigate(QStringLiteral("/Home"));
            return;
        }
        context.auth.setActiveOrg({});
        context.auth.setOrganizations(remaining);
        context.navigator.freshLoad(QStringLiteral("/Home"));
    });
}

void reloadOrganizations(app::ClientContext &context, QObject *caller, std::function<void()> done)
{
    context.service.get(
        QStringLiteral("/api/organizations"), caller,
        [&context, done = std::move(done)](const core::ServiceReply &reply) {
            if (reply.ok())
                context.auth.setOrganizations(reply.data().isArray() ? reply.data() : QJsonValue(QJsonArray{}));
            if (done)
                done();
        },
        core::ServiceClient::Scope::Account);
}

} // namespace tamarel::identity
