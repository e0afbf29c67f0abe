/*
 * Backs the create-organization form by holding the typed name and description and posting them,
 * trimmed, to the account-scoped organizations endpoint. On success it marks the returned
 * organization active with the role "owner" and reloads the organization list. After that it
 * enters the new organization at "/Home". A busy flag blocks double submission and picks the
 * button label, and changed() announces each busy flip so a screen can redraw.
 */
#include "identity/organizations/CreateOrganizationModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SessionCalls.h"
#include "identity/account/ActiveOrganization.h"

namespace tamarel::identity {

CreateOrganizationModel::CreateOrganizationModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

QString CreateOrganizationModel::welcomeText() const
{
    const QString userId = m_context.auth.currentUserId();
    // Yields "Welcome, <id>! " with a trailing space, or an empty string when no user id is known,
    // so callers can test for emptiness before showing it.
    return userId.isEmpty() ? QString() : QStringLiteral("Welcome, %1! ").arg(userId);
}

QString CreateOrganizationModel::submitLabel() const
{
    return m_busy ? QStringLiteral("Creating...") : QStringLiteral("Create Organization");
}

void CreateOrganizationModel::create()
{
    // A second call while a request is in flight is dropped, so Return and a button click cannot
    // post twice.
    if (m_busy)
        return;
    // A whitespace-only name counts as empty.
    if (m_name.trimmed().isEmpty()) {
        core::notify().error(QStringLiteral("Organization name is required"));
        return;
    }
    m_busy = true;
    Q_EMIT changed();
    m_context.service.post(
        QStringLiteral("/api/organizations"),
        QJsonObject{{"name", m_name.trimmed()}, {"description", m_description.trimmed()}}, this,
        [this](const core::ServiceReply &reply) {
            if (!reply.ok()) {
                // busy is reset only on failure; on success it stays set while the user is moved
                // on, keeping the button disabled.
                m_busy = false;
                Q_EMIT changed();
                core::notify().error(reply.errorText(QStringLiteral("Failed to create organization")));
                return;
            }
            QJsonObject org = reply.data().toObject();
            org.insert(QStringLiteral("role"), QStringLiteral("owner"));
            m_context.auth.setActiveOrg(org);
            // The success notice and the move into the organization wait until
            // core::loadOrganizations calls back.
            core::loadOrganizations(m_context.auth, m_context.service, this, [this, org] {
                core::notify().success(QStringLiteral("Organization created!"));
                enterOrganization(m_context, org, QStringLiteral("/Home"));
            });
        },
        core::ServiceClient::Scope::Account);
}

void CreateOrganizationModel::back()
{
    m_context.navigator.back();
}

} // namespace tamarel::identity
