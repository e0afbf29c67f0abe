/*
 * Backs the members tab by sending invitation, role-change and removal requests through the
 * organization settings' service client, on the account scope. After any success it asks the
 * settings to reload, and members and invitations are then read back from there. Busy state is per
 * action: a sending flag for invites and a set of user ids whose role change is in flight. Removal
 * and cancellation first go through the settings' confirm question. `changed` tells the view to
 * redraw.
 */
#include "identity/settings/MembersModel.h"

#include "app/ClientContext.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "identity/account/FormChecks.h"
#include "identity/settings/OrganizationSettingsModel.h"
#include "shell/config/AppConfig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

namespace tamarel::identity {
namespace {

// Percent-encodes everything but unreserved characters, so an id or token can sit in one path or
// query segment, e.g. "a/b c" becomes "a%2Fb%20c".
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Every request in this file passes this scope.
constexpr auto kAccount = core::ServiceClient::Scope::Account;

} // namespace

MembersModel::MembersModel(OrganizationSettingsModel &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
}

QString MembersModel::sendLabel() const
{
    return m_sending ? QStringLiteral("Sending...") : QStringLiteral("Send Invite");
}

QStringList MembersModel::roleChoices() const
{
    // "admin" always comes first, then the custom roles in their order with duplicates dropped,
    // e.g. custom roles ["admin","auditor","auditor"] give ["admin","auditor"].
    QStringList roles{QStringLiteral("admin")};
    for (const QString &role : m_settings.customRoles()) {
        if (!roles.contains(role))
            roles << role;
    }
    return roles;
}

void MembersModel::setInviteRole(const QString &role)
{
    m_inviteRole = role;
    Q_EMIT changed();
}

QString MembersModel::invitationLink(const QString &token) const
{
    QString site = m_settings.context().config.siteUrl;
    // Trailing slashes are stripped so the joined path has exactly one slash.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/invitations/accept?token=") + encoded(token);
}

QString MembersModel::memberPath(const QString &userId) const
{
    return QStringLiteral("/api/organizations/%1/members/%2").arg(encoded(m_settings.orgId()), encoded(userId));
}

void MembersModel::sendInvite()
{
    if (m_sending)
        return;
    // The trimmed address is checked and sent, but the typed text is kept unchanged on failure.
    const QString email = m_inviteEmail.trimmed();
    if (email.isEmpty()) {
        core::notify().error(QStringLiteral("Email is required"));
        return;
    }
    if (!isEmailShaped(email)) {
        core::notify().error(QStringLiteral("Enter a valid email"));
        return;
    }
    m_sending = true;
    Q_EMIT changed();
    m_settings.context().service.post(
        QStringLiteral("/api/organizations/%1/invite").arg(encoded(m_settings.orgId())),
        QJsonObject{{"userId", email}, {"role", m_inviteRole}}, this,
        [this, email](const core::ServiceReply &reply) {
            m_sending = false;
            if (!reply.ok()) {
                Q_EMIT changed();
                core::notify().error(reply.errorTextErrorFirst(QStringLiteral("Failed to send invitation")));
                return;
            }
            const QString token = reply.data().toObject().value(u"token").toString();
            // The link is replaced only when the reply carries a token, and otherwise any earlier
            // link stays.
            if (!token.isEmpty())
                m_inviteLink = invitationLink(token);
            core::notify().success(QStringLiteral("Invitation sent to %1").arg(email));
            m_inviteEmail.clear();
            // On success the form resets to an empty e-mail and the default role.
            m_inviteRole = QString::fromLatin1(kDefaultInviteRole);
            Q_EMIT changed();
            m_settings.reload();
        },
        kAccount);
}

void MembersModel::copyInviteLink()
{
    QGuiApplication::clipboard()->setText(m_inviteLink);
    core::notify().success(QStringLiteral("Link copied!"));
}

void MembersModel::dismissInviteLink()
{
    m_inviteLink.clear();
    Q_EMIT changed();
}

bool MembersModel::isYou(const QJsonObject &member) const
{
    const QString me = m_settings.context().auth.currentUserId();
    // An empty current user id matches no one, so a member whose userId is empty is never taken
    // for the user.
    return !me.isEmpty() && member.value(u"userId").toString() == me;
}

bool MembersModel::canManage(const QJsonObject &member) const
{
    // Requires the manager role, and excludes owners and the user's own row.
    return m_settings.isManager() && member.value(u"role").toString() != QStringLiteral("owner") && !isYou(member);
}

void MembersModel::changeRole(const QString &userId, const QString &role)
{
    // A second change for the same user is ignored until the first reply arrives, and changes for
    // different users may run in parallel.
    if (m_changingRole.contains(userId))
        return;
    m_changingRole.insert(userId);
    Q_EMIT changed();
    m_settings.context().service.put(
        memberPath(userId) + QStringLiteral("/role"), QJsonObject{{"role", role}}, this,
        [this, userId](const core::ServiceReply &reply) {
            m_changingRole.remove(userId);
            Q_EMIT changed();
            if (!reply.ok()) {
                core::notify().error(reply.errorText(QStringLiteral("Failed to update role")));
                return;
            }
            core::notify().success(QStringLiteral("Role updated"));
            m_settings.reload();
        },
        kAccount);
}

void MembersModel::removeMember(const QString &userId)
{
    core::ConfirmOptions question;
    question.title = QStringLiteral("Remove member");
    question.message = QStringLiteral("Remove %1 from this organization?").arg(userId);
    question.confirmLabel = QStringLiteral("Remove member");
    question.danger = true;
    // The answer can arrive after this model is gone, so the callback holds a guarded pointer and
    // does nothing once it is null.
    QPointer<MembersModel> self(this);
    m_settings.ask(question, [self, userId](bool yes) {
        if (!yes || !self)
            return;
        self->m_settings.context().service.remove(
            self->memberPath(userId), self,
            [self](const core::ServiceReply &reply) {
                if (!reply.ok()) {
                    core::notify().error(reply.errorText(QStringLiteral("Failed to remove member")));
                    return;
                }
                core::notify().success(QStringLiteral("Member removed"));
                self->m_settings.reload();
            },
            kAccount);
    });
}

void MembersModel::copyInvitationLink(const QString &token)
{
    QGuiApplication::clipboard()->setText(invitationLink(token));
    core::notify().success(QStringLiteral("Invite link copied!"));
}

void MembersModel::cancelInvitation(const QString &invitationId, const QString &email)
{
    core::ConfirmOptions question;
    question.title = QStringLiteral("Cancel invitation");
    question.message = QStringLiteral("Cancel invitation for %1?").arg(email);
    question.confirmLabel = QStringLiteral("Cancel invitation");
    question.danger = true;
    QPointer<MembersModel> self(this);
    m_settings.ask(question, [self, invitationId](bool yes) {
        if (!yes || !self)
            return;
        self->m_settings.context().service.remove(
            QStringLiteral("/api/organizations/%1/invitations/%2")
                .arg(encoded(self->m_settings.orgId()), encoded(invitationId)),
            self,
            [self](const core::ServiceReply &reply) {
                if (!reply.ok()) {
                    // Unlike the other failures, this shows a fixed message rather than the
                    // server's error text.
                    core::notify().error(QStringLiteral("Failed to cancel invitation"));
                    return;
                }
                core::notify().success(QStringLiteral("Invitation cancelled"));
                self->m_settings.reload();
            },
            kAccount);
    });
}

} // namespace tamarel::identity
