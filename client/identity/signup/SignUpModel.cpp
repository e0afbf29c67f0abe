/*
 * Holds the sign-up form's state and sends it to the service. The constructor reads the invitation
 * token, redirect and e-mail from the location's query. The setters store field edits, and
 * `changed` tells the screen to redraw. `submit` checks the fields locally and posts them one
 * request at a time while `m_busy` is set. On success it clears the form and, after
 * `kLeaveDelayMs`, moves to sign-in carrying the redirect.
 */
#include "identity/signup/SignUpModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "identity/account/FormChecks.h"
#include "identity/account/PasswordRules.h"
#include "identity/account/RedirectTarget.h"

namespace tamarel::identity {

SignUpModel::SignUpModel(app::ClientContext &context, const QString &location, Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_schedule(schedule ? std::move(schedule) : timerSchedule(this))
    , m_inviteToken(queryValue(location, QStringLiteral("token")))
    , m_redirect(queryValue(location, QStringLiteral("redirect")))
    , m_email(queryValue(location, QStringLiteral("email")))
{
    // Set in the body, after `m_email` has its value; an empty `email` query leaves the field
    // editable.
    m_emailFromInvitation = !m_email.isEmpty();
}

QString SignUpModel::emailHint() const
{
    return m_emailFromInvitation ? QStringLiteral("From your invitation — sign up with this email")
                                 : QStringLiteral("Used to verify new devices with a login code");
}

QString SignUpModel::submitLabel() const
{
    return m_busy ? QStringLiteral("Creating account...") : QStringLiteral("Create Account");
}

void SignUpModel::setUserId(const QString &userId)
{
    m_userId = userId;
}

void SignUpModel::setEmail(const QString &email)
{
    // An invitation's e-mail stays as it came; edits to it are ignored.
    if (!m_emailFromInvitation)
        m_email = email;
}

void SignUpModel::setPassword(const QString &password)
{
    m_password = password;
    Q_EMIT changed();
}

void SignUpModel::submit()
{
    // Blocks a second post while the first is still waiting for its reply.
    if (m_busy)
        return;
    // The trimmed, lower-cased e-mail is both checked and sent; the password is sent untrimmed.
    const QString email = m_email.trimmed().toLower();
    if (m_userId.trimmed().isEmpty() || email.isEmpty() || m_password.isEmpty()) {
        core::notify().error(QStringLiteral("Please fill in all fields"));
        return;
    }
    if (!isEmailShaped(email)) {
        core::notify().error(QStringLiteral("Enter a valid email"));
        return;
    }
    if (!meetsPasswordRules(m_password)) {
        core::notify().error(kPasswordRulesUnmet);
        return;
    }
    // Emitting here lets the screen disable the button and show "Creating account..." before the
    // reply comes.
    m_busy = true;
    Q_EMIT changed();
    const QJsonObject body{
        {"userId", m_userId.trimmed()}, {"email", email}, {"password", m_password}, {"inviteToken", m_inviteToken}};
    m_context.service.post(
        QStringLiteral("/api/auth/signup"), body, this,
        [this](const core::ServiceReply &reply) {
            m_busy = false;
            if (!reply.ok()) {
                Q_EMIT changed();
                core::notify().error(reply.errorText(QStringLiteral("Signup failed. Please try again.")));
                return;
            }
            core::notify().success(QStringLiteral("Your account has been created successfully!"));
            core::notify().success(QStringLiteral("Account created! Sign in to continue."));
            m_userId.clear();
            m_password.clear();
            if (!m_emailFromInvitation)
                m_email.clear();
            Q_EMIT changed();
            // After 900 ms the user lands on "/" with the same redirect query the invitation
            // brought.
            m_schedule(kLeaveDelayMs, [this] { m_context.navigator.navigate(signInLocation()); });
        },
        core::ServiceClient::Scope::Account);
}

void SignUpModel::goToSignIn()
{
    // Unlike the move after a successful signup, this drops the redirect.
    m_context.navigator.navigate(QStringLiteral("/"));
}

QString SignUpModel::signInLocation() const
{
    return QStringLiteral("/") + redirectQuery(m_redirect);
}

} // namespace tamarel::identity
