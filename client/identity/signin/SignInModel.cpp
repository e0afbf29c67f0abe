/*
 * Runs a two-step sign-in. The credentials are posted to the sign-in endpoint; when the reply sets
 * otpRequired, the model switches to the Code step and later posts the typed code together with
 * the user id that reply returned. Either success goes through finish, which hands the session
 * over, clears the password and code, and navigates to the redirect target for the location the
 * model was built with. m_busy blocks a second request while one is outstanding. Most state
 * changes emit changed so the screen can copy them back into its widgets.
 */
#include "identity/signin/SignInModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "core/session/DeviceId.h"
#include "core/storage/KeyValueStore.h"
#include "identity/account/FormChecks.h"
#include "identity/account/RedirectTarget.h"
#include "identity/account/SessionHandOver.h"

namespace tamarel::identity {

// Without a schedule the resend countdown uses timerSchedule(this). A stored user id that is not
// empty is filled in and ticks "keep me logged in"; a stored empty value counts as none.
SignInModel::SignInModel(app::ClientContext &context, QString location, Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_location(std::move(location))
    , m_resend(schedule ? std::move(schedule) : timerSchedule(this), this)
{
    const auto remembered = m_context.persistent.get(QString::fromLatin1(kRememberedKey));
    if (remembered && !remembered->isEmpty()) {
        m_userId = *remembered;
        m_keepLoggedIn = true;
    }
    // Countdown ticks are passed on as changed, so the resend label counts down.
    connect(&m_resend, &Countdown::changed, this, &SignInModel::changed);
}

QString SignInModel::submitLabel() const
{
    if (m_step == Step::Code)
        return m_busy ? QStringLiteral("Verifying...") : QStringLiteral("Verify & Sign In");
    return m_busy ? QStringLiteral("Signing in...") : QStringLiteral("Sign In");
}

QString SignInModel::codeSentText() const
{
    return QStringLiteral("New device detected. We sent a 6-digit code to %1.").arg(m_codeEmail);
}

QString SignInModel::resendLabel() const
{
    // For example, with 12 seconds left this shows "Resend in 12s".
    return m_resend.running() ? QStringLiteral("Resend in %1s").arg(m_resend.remaining())
                              : QStringLiteral("Resend code");
}

// This setter and setPassword emit no changed: the text comes from the screen's own fields.
void SignInModel::setUserId(const QString &userId)
{
    m_userId = userId;
}

void SignInModel::setPassword(const QString &password)
{
    m_password = password;
}

void SignInModel::setKeepLoggedIn(bool keep)
{
    m_keepLoggedIn = keep;
    Q_EMIT changed();
}

void SignInModel::setCode(const QString &typed)
{
    // Emits changed so the screen writes the filtered digits back into its field.
    m_code = codeDigits(typed);
    Q_EMIT changed();
}

void SignInModel::submit()
{
    if (m_step == Step::Code)
        verify();
    else
        signIn();
}

void SignInModel::signIn()
{
    if (m_busy)
        return;
    // Only the user id is trimmed, so a password made only of spaces passes this check.
    if (m_userId.trimmed().isEmpty() || m_password.isEmpty()) {
        core::notify().error(QStringLiteral("Please fill in all fields"));
        return;
    }
    // Storage failures for the remembered id are not reported.
    const QString rememberedKey = QString::fromLatin1(kRememberedKey);
    // The id is stored or removed before the service answers, so a sign-in that fails still
    // changes the remembered id.
    if (m_keepLoggedIn)
        m_context.persistent.set(rememberedKey, m_userId.trimmed());
    else
        m_context.persistent.remove(rememberedKey);
    requestSignIn(false);
}

void SignInModel::resendCode()
{
    if (!canResend())
        return;
    // Posts the same credentials again; m_password still holds them, because only finish clears
    // it.
    requestSignIn(true);
}

void SignInModel::requestSignIn(bool resending)
{
    setBusy(true);
    const QJsonObject body{{"userId", m_userId},
                           {"password", m_password},
                           {"rememberMe", m_keepLoggedIn},
                           {"deviceId", core::deviceId(m_context.persistent)}};
    m_context.service.post(
        QStringLiteral("/api/auth/signin"), body, this,
        [this, resending](const core::ServiceReply &reply) { answerSignIn(reply, resending); },
        core::ServiceClient::Scope::Account);
}

void SignInModel::answerSignIn(const core::ServiceReply &reply, bool resending)
{
    setBusy(false);
    if (!reply.ok()) {
        core::notify().error(reply.errorTextErrorFirst(QStringLiteral("Sign in failed. Please try again.")));
        return;
    }
    // The code is later sent with m_codeUserId, not with the typed id. The countdown starts only
    // on a resend, so the first code can be resent at once.
    if (reply.body.value(u"otpRequired").toBool()) {
        m_codeUserId = reply.body.value(u"userId").toString();
        m_codeEmail = reply.body.value(u"email").toString();
        m_step = Step::Code;
        if (resending) {
            core::notify().success(QStringLiteral("Code resent to your email"));
            m_resend.start(kResendSeconds);
        }
        Q_EMIT changed();
        return;
    }
    finish(reply.body);
}

void SignInModel::verify()
{
    if (m_busy)
        return;
    if (m_code.trimmed().isEmpty()) {
        core::notify().error(QStringLiteral("Enter the code from your email"));
        return;
    }
    setBusy(true);
    const QJsonObject body{{"userId", m_codeUserId},
                           {"otp", m_code.trimmed()},
                           {"rememberMe", m_keepLoggedIn},
                           {"deviceId", core::deviceId(m_context.persistent)}};
    m_context.service.post(
        QStringLiteral("/api/auth/verify-otp"), body, this,
        [this](const core::ServiceReply &reply) {
            setBusy(false);
            if (!reply.ok()) {
                core::notify().error(reply.errorText(QStringLiteral("Verification failed. Please try again.")));
                return;
            }
            finish(reply.body);
        },
        core::ServiceClient::Scope::Account);
}

// The session is handed over before the secrets are cleared. changed is emitted before navigating,
// so the screen empties its fields before the route changes.
void SignInModel::finish(const QJsonObject &answer)
{
    handOverSession(m_context, answer, m_keepLoggedIn);
    m_password.clear();
    m_code.clear();
    // A remembered id is kept, so the field is already filled on the next visit.
    if (!m_keepLoggedIn)
        m_userId.clear();
    m_step = Step::Credentials;
    m_resend.stop();
    Q_EMIT changed();
    m_context.navigator.navigate(target());
}

// The password and m_codeUserId are kept, and a running resend countdown is not stopped.
void SignInModel::backToLogin()
{
    m_step = Step::Credentials;
    m_code.clear();
    Q_EMIT changed();
}

void SignInModel::forgotPassword()
{
    m_context.navigator.navigate(QStringLiteral("/forgot-password"));
}

void SignInModel::createAccount()
{
    m_context.navigator.navigate(QStringLiteral("/Signup"));
}

QString SignInModel::target() const
{
    return redirectTarget(m_location);
}

// Emits on every call, so the button labels switch between their busy and idle texts.
void SignInModel::setBusy(bool busy)
{
    m_busy = busy;
    Q_EMIT changed();
}

} // namespace tamarel::identity
