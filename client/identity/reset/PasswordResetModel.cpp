/*
 * Drives a two-step password reset. In the RequestCode step, sendCode checks the user ID and posts
 * it to forgot-password; a successful first send moves to SetPassword and starts the resend
 * countdown. resetPassword checks the code, the password rules and the confirmation, then posts
 * reset-password and navigates to "/" on success. The setters store field text, and changed is
 * emitted on code, new-password, busy and countdown changes so a view can re-read its labels.
 * m_busy blocks a second request while one is in flight.
 */
#include "identity/reset/PasswordResetModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "identity/account/FormChecks.h"
#include "identity/account/PasswordRules.h"

namespace tamarel::identity {

PasswordResetModel::PasswordResetModel(app::ClientContext &context, Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_resend(schedule ? std::move(schedule) : timerSchedule(this), this)
{
    // Each countdown tick re-emits changed, so resendLabel is re-read every second while it runs.
    connect(&m_resend, &Countdown::changed, this, &PasswordResetModel::changed);
}

QString PasswordResetModel::sendLabel() const
{
    return m_busy ? QStringLiteral("Sending…") : QStringLiteral("Send reset code");
}

QString PasswordResetModel::resetLabel() const
{
    return m_busy ? QStringLiteral("Resetting…") : QStringLiteral("Reset password");
}

QString PasswordResetModel::resendLabel() const
{
    // For example, with 12 seconds remaining this gives "Resend in 12s".
    return m_resend.running() ? QStringLiteral("Resend in %1s").arg(m_resend.remaining())
                              : QStringLiteral("Resend code");
}

QString PasswordResetModel::codeSentText() const
{
    // Uses the trimmed ID, so "  bob " is shown as "bob".
    return QStringLiteral("If %1 has an email on file, we sent it a code. Enter it below with your new password.")
        .arg(m_userId.trimmed());
}

void PasswordResetModel::setUserId(const QString &userId)
{
    // Emits nothing: the sent-code text picks up the ID on the next changed, which setBusy emits
    // when a request starts.
    m_userId = userId;
}

void PasswordResetModel::setCode(const QString &typed)
{
    // Stores whatever codeDigits makes of the typed text; the screen writes this value back into
    // the field when it differs from what was typed.
    m_code = codeDigits(typed);
    Q_EMIT changed();
}

void PasswordResetModel::setNewPassword(const QString &password)
{
    m_newPassword = password;
    Q_EMIT changed();
}

void PasswordResetModel::setConfirmPassword(const QString &password)
{
    m_confirmPassword = password;
}

void PasswordResetModel::submit()
{
    // Enter in any field lands here and is routed by the current step.
    if (m_step == Step::RequestCode)
        sendCode();
    else
        resetPassword();
}

void PasswordResetModel::sendCode()
{
    // Drops repeated clicks or Enter presses while a request is still pending.
    if (m_busy)
        return;
    if (m_userId.trimmed().isEmpty()) {
        core::notify().error(QStringLiteral("Enter your user ID"));
        return;
    }
    // A blank or whitespace-only ID is rejected above before any request is made.
    requestCode(false);
}

void PasswordResetModel::resendCode()
{
    // canResend is false while the countdown runs or a request is pending, so clicks in that
    // window do nothing.
    if (canResend())
        requestCode(true);
}

void PasswordResetModel::requestCode(bool resending)
{
    // Set before the post so the buttons show "Sending…" and disable themselves until the reply
    // arrives.
    setBusy(true);
    m_context.service.post(
        QStringLiteral("/api/auth/forgot-password"), QJsonObject{{"userId", m_userId.trimmed()}}, this,
        [this, resending](const core::ServiceReply &reply) {
            // Cleared first, so both the failure and the success paths re-enable the buttons.
            setBusy(false);
            if (!reply.ok()) {
                core::notify().error(reply.errorText(QStringLiteral("Something went wrong. Please try again.")));
                return;
            }
            if (resending) {
                core::notify().success(QStringLiteral("Code resent"));
            } else {
                const QString message = reply.body.value(u"message").toString();
                core::notify().success(
                    message.isEmpty() ? QStringLiteral("If that user ID has an email on file, we've sent it a code.")
                                      : message);
                // Only the first send advances the step; a resend stays on SetPassword.
                m_step = Step::SetPassword;
            }
            // Reached only on success, so a failed request leaves the countdown as it was; every
            // successful send or resend restarts the 30-second wait.
            m_resend.start(kResendSeconds);
        },
        core::ServiceClient::Scope::Account);
}

void PasswordResetModel::changeUserId()
{
    // Returns to the first step and clears the code, but keeps both passwords and leaves any
    // running countdown untouched.
    m_step = Step::RequestCode;
    m_code.clear();
    Q_EMIT changed();
}

void PasswordResetModel::resetPassword()
{
    if (m_busy)
        return;
    // Checks run in order (code, password rules, match); the first one that fails shows its
    // message and stops.
    if (m_code.trimmed().isEmpty()) {
        core::notify().error(QStringLiteral("Enter the code from your email"));
        return;
    }
    if (!meetsPasswordRules(m_newPassword)) {
        core::notify().error(kPasswordRulesUnmet);
        return;
    }
    if (m_newPassword != m_confirmPassword) {
        core::notify().error(QStringLiteral("Passwords do not match"));
        return;
    }
    setBusy(true);
    // The ID and code are trimmed, while the password is sent exactly as typed.
    const QJsonObject body{{"userId", m_userId.trimmed()}, {"otp", m_code.trimmed()}, {"newPassword", m_newPassword}};
    m_context.service.post(
        QStringLiteral("/api/auth/reset-password"), body, this,
        [this](const core::ServiceReply &reply) {
            setBusy(false);
            if (!reply.ok()) {
                core::notify().error(reply.errorText(QStringLiteral("Could not reset password. Please try again.")));
                return;
            }
            core::notify().success(QStringLiteral("Password reset — sign in with your new password"));
            // On success the app goes to sign-in; the model's fields are not cleared here.
            m_context.navigator.navigate(QStringLiteral("/"));
        },
        core::ServiceClient::Scope::Account);
}

void PasswordResetModel::backToSignIn()
{
    m_context.navigator.navigate(QStringLiteral("/"));
}

void PasswordResetModel::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT changed();
}

} // namespace tamarel::identity
