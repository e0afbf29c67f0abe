#pragma once

#include "identity/account/Schedule.h"

#include <QObject>
#include <QString>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::identity {

// The sign-up screen "/Signup" with the queries `email`, `token` and
// `redirect` that an invitation hands over.
class SignUpModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kLeaveDelayMs = 900;

    SignUpModel(app::ClientContext &context, const QString &location, Schedule schedule = {},
                QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    const QString &userId() const { return m_userId; }
    const QString &email() const { return m_email; }
    const QString &password() const { return m_password; }
    // The e-mail came with an invitation and cannot be changed.
    bool emailFromInvitation() const { return m_emailFromInvitation; }
    QString emailHint() const;
    QString submitLabel() const;

    void setUserId(const QString &userId);
    void setEmail(const QString &email);
    void setPassword(const QString &password);

    void submit();
    void goToSignIn();

Q_SIGNALS:
    void changed();

private:
    QString signInLocation() const;

    app::ClientContext &m_context;
    Schedule m_schedule;
    QString m_inviteToken;
    QString m_redirect;
    bool m_emailFromInvitation = false;
    bool m_busy = false;
    QString m_userId;
    QString m_email;
    QString m_password;
};

} // namespace tamarel::identity
