/*
 * Drives the invitation screen as a small state machine. The constructor takes the token from the
 * location and starts in MissingToken or Loading; load fetches the invitation into Details or
 * NotFound; accept posts the token, reloads the organization list, makes the joined organization
 * active and moves to Accepted. Every change of state or busy flag emits changed for the screen to
 * redraw. Navigation out goes through leave, signUp and goToDashboard, and only goToDashboard
 * fresh-loads the frame.
 */
#include "identity/invitation/InvitationModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/date/Dates.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SessionCalls.h"
#include "identity/account/ActiveOrganization.h"
#include "identity/account/RedirectTarget.h"

#include <QUrl>

namespace tamarel::identity {
namespace {

// Escapes all reserved characters, so a token or path fits inside one query value.
QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

InvitationModel::InvitationModel(app::ClientContext &context, const QString &location, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_token(queryValue(location, QStringLiteral("token")))
    , m_state(m_token.isEmpty() ? State::MissingToken : State::Loading)
{
}

void InvitationModel::load()
{
    // Without a token the state stays MissingToken and no request is made.
    if (m_token.isEmpty())
        return;
    m_state = State::Loading;
    Q_EMIT changed();
    m_context.service.get(
        QStringLiteral("/api/invitations/") + encoded(m_token), this,
        [this](const core::ServiceReply &reply) {
            const QJsonObject invitation = reply.data().toObject();
            // A failed call and an empty invitation both end in NotFound.
            if (!reply.ok() || invitation.isEmpty()) {
                m_state = State::NotFound;
            } else {
                m_invitation = invitation;
                m_state = State::Details;
            }
            Q_EMIT changed();
        },
        core::ServiceClient::Scope::Account);
}

bool InvitationModel::signedIn() const
{
    return m_context.auth.isAuthenticated();
}

bool InvitationModel::pending() const
{
    return m_invitation.value(u"status").toString() == QStringLiteral("pending");
}

QString InvitationModel::orgInitial() const
{
    // The badge letter: the first character of the name, upper-cased; an empty name gives an empty
    // badge.
    return orgName().left(1).toUpper();
}

QString InvitationModel::roleLabel(const QString &role)
{
    static const QHash<QString, QString> labels{{QStringLiteral("owner"), QStringLiteral("Owner")},
                                                {QStringLiteral("admin"), QStringLiteral("Admin")},
                                                {QStringLiteral("member"), QStringLiteral("Member")},
                                                {QStringLiteral("viewer"), QStringLiteral("Viewer")}};
    // A role outside the table shows its key as is: "auditor" stays "auditor".
    return labels.value(role, role);
}

QString InvitationModel::roleText() const
{
    return roleLabel(m_invitation.value(u"role").toString());
}

QString InvitationModel::expiresText() const
{
    const QDate date = core::parseIsoDate(m_invitation.value(u"expiresAt").toString());
    // A missing or unreadable expiry date shows "—".
    return date.isValid() ? core::formatDate(date) : QStringLiteral("—");
}

QString InvitationModel::statusSentence() const
{
    // The status key goes into the sentence unchanged: "expired" gives "This invitation is
    // expired. It can no longer be accepted."
    return QStringLiteral("This invitation is %1. It can no longer be accepted.")
        .arg(m_invitation.value(u"status").toString());
}

QString InvitationModel::acceptLabel() const
{
    // While the accept request runs, the label says so whatever the sign-in state.
    if (m_busy)
        return QStringLiteral("Accepting...");
    return signedIn() ? QStringLiteral("Accept Invitation") : QStringLiteral("Log in to Accept");
}

QString InvitationModel::joinedText() const
{
    return QStringLiteral("You've joined %1 as %2.")
        .arg(m_joined.value(u"name").toString(), roleLabel(m_joined.value(u"role").toString()));
}

QString InvitationModel::invitationPath() const
{
    return QStringLiteral("/invitations/accept?token=") + encoded(m_token);
}

void InvitationModel::accept()
{
    // Ignored while a request runs, before the invitation is read, and for an invitation no longer
    // pending.
    if (m_busy || m_state != State::Details || !pending())
        return;
    if (!signedIn()) {
        // A signed-out user goes to "/" with a redirect back here: token "abc" gives
        // "/?redirect=%2Finvitations%2Faccept%3Ftoken%3Dabc", which redirectTarget later accepts
        // as an in-app path.
        m_context.navigator.navigate(QStringLiteral("/") + redirectQuery(invitationPath()));
        return;
    }
    m_busy = true;
    Q_EMIT changed();
    m_context.service.post(
        QStringLiteral("/api/invitations/accept"), QJsonObject{{"token", m_token}}, this,
        [this](const core::ServiceReply &reply) {
            if (!reply.ok()) {
                // On failure busy is cleared and the state left at Details, so the button works
                // again for a retry.
                m_busy = false;
                Q_EMIT changed();
                core::notify().error(reply.errorTextErrorFirst(QStringLiteral("Failed to accept invitation")));
                return;
            }
            const QJsonObject data = reply.data().toObject();
            // The joined organization is rebuilt in the shape of an organization record (_id,
            // name, role), so it can be set as the active organization and named on the success
            // screen.
            m_joined = QJsonObject{
                {"_id", data.value(u"orgId")}, {"name", data.value(u"orgName")}, {"role", data.value(u"role")}};
            // Busy stays set until the organization list is reloaded, so the joined organization
            // is in the list before it becomes active.
            core::loadOrganizations(m_context.auth, m_context.service, this, [this] {
                m_busy = false;
                // The frame of the previous organization is rebuilt when the
                // user goes on from here (goToDashboard).
                m_context.auth.setActiveOrg(m_joined);
                core::notify().success(QStringLiteral("Joined %1!").arg(m_joined.value(u"name").toString()));
                m_state = State::Accepted;
                Q_EMIT changed();
            });
        },
        core::ServiceClient::Scope::Account);
}

void InvitationModel::signUp()
{
    // The sign-up link carries the way back to this invitation, the invited email and the token,
    // each escaped: redirect first, then email, then token.
    m_context.navigator.navigate(QStringLiteral("/Signup?redirect=") + encoded(invitationPath()) +
                                 QStringLiteral("&email=") + encoded(email()) + QStringLiteral("&token=") +
                                 encoded(m_token));
}

void InvitationModel::leave()
{
    // Signed-in users go to "/Home", others to "/".
    m_context.navigator.navigate(signedIn() ? QStringLiteral("/Home") : QStringLiteral("/"));
}

void InvitationModel::goToDashboard()
{
    // The only exit that fresh-loads, so the frame is rebuilt for the organization made active by
    // accept.
    m_context.navigator.freshLoad(QStringLiteral("/Home"));
}

} // namespace tamarel::identity
