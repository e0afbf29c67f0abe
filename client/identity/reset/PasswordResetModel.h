/*
 * Declares the two-step reset model: its step, busy flag and field texts with their read
 * accessors, the labels a view shows, the setters and actions a view calls, and a changed signal.
 * A Countdown gates resending, and its ticks come from an injected Schedule or from a timer.
 */
#pragma once

#include "identity/account/Countdown.h"
#include "identity/account/Schedule.h"

#include <QObject>
#include <QString>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::identity {

// The password reset screen "/forgot-password": ask for a code by user id,
// then set a new password with it.
class PasswordResetModel : public QObject {
    Q_OBJECT
public:
    enum class Step { RequestCode, SetPassword };
    // The wait, in seconds, that requestCode starts after every successful send or resend.
    static constexpr int kResendSeconds = 30;

    // An empty Schedule makes the countdown use a timer owned by this model.
    explicit PasswordResetModel(app::ClientContext &context, Schedule schedule = {}, QObject *parent = nullptr);

    Step step() const { return m_step; }
    bool busy() const { return m_busy; }
    const QString &userId() const { return m_userId; }
    const QString &code() const { return m_code; }
    const QString &newPassword() const { return m_newPassword; }
    const QString &confirmPassword() const { return m_confirmPassword; }
    const Countdown &resendCountdown() const { return m_resend; }

    QString sendLabel() const;
    QString resetLabel() const;
    QString resendLabel() const;
    QString codeSentText() const;
    // A resend is allowed only when no countdown is running and no request is pending.
    bool canResend() const { return !m_resend.running() && !m_busy; }

    void setUserId(const QString &userId);
    void setCode(const QString &typed);
    void setNewPassword(const QString &password);
    void setConfirmPassword(const QString &password);

    void submit();
    void sendCode();
    void resendCode();
    void changeUserId();
    void resetPassword();
    void backToSignIn();

Q_SIGNALS:
    void changed();

private:
    void requestCode(bool resending);
    void setBusy(bool busy);

    // Held by reference, so the context must outlive the model.
    app::ClientContext &m_context;
    // Every model starts at RequestCode; only a successful first send moves it on.
    Step m_step = Step::RequestCode;
    bool m_busy = false;
    QString m_userId;
    QString m_code;
    QString m_newPassword;
    QString m_confirmPassword;
    // Its changed signal is forwarded as this model's changed.
    Countdown m_resend;
};

} // namespace tamarel::identity
