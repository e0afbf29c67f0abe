#pragma once

#include "identity/account/Countdown.h"
#include "identity/account/Schedule.h"

#include <QObject>
#include <QString>

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
struct ServiceReply;
}

namespace tamarel::identity {

// The sign-in screen "/": user id and password, then a one-time code when the
// service does not know this device yet.
class SignInModel : public QObject {
    Q_OBJECT
public:
    enum class Step { Credentials, Code };

    static constexpr auto kRememberedKey = "kt_remembered_userid";
    static constexpr int kResendSeconds = 30;

    SignInModel(app::ClientContext &context, QString location, Schedule schedule = {}, QObject *parent = nullptr);

    Step step() const { return m_step; }
    bool busy() const { return m_busy; }
    const QString &userId() const { return m_userId; }
    const QString &password() const { return m_password; }
    bool keepLoggedIn() const { return m_keepLoggedIn; }
    const QString &code() const { return m_code; }
    const QString &codeEmail() const { return m_codeEmail; }
    const Countdown &resendCountdown() const { return m_resend; }

    QString submitLabel() const;
    QString codeSentText() const;
    QString resendLabel() const;
    bool canResend() const { return !m_resend.running() && !m_busy; }

    void setUserId(const QString &userId);
    void setPassword(const QString &password);
    void setKeepLoggedIn(bool keep);
    // Letters and anything past six digits are dropped.
    void setCode(const QString &typed);

    // Enter in any field: the current step's action.
    void submit();
    void signIn();
    void verify();
    void backToLogin();
    void resendCode();
    void forgotPassword();
    void createAccount();

    // Where a finished sign-in goes.
    QString target() const;

Q_SIGNALS:
    void changed();

private:
    void requestSignIn(bool resending);
    void answerSignIn(const core::ServiceReply &reply, bool resending);
    void finish(const QJsonObject &answer);
    void setBusy(bool busy);

    app::ClientContext &m_context;
    QString m_location;
    Step m_step = Step::Credentials;
    bool m_busy = false;
    QString m_userId;
    QString m_password;
    bool m_keepLoggedIn = false;
    QString m_code;
    QString m_codeUserId;
    QString m_codeEmail;
    Countdown m_resend;
};

} // namespace tamarel::identity
