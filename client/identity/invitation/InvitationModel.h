#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::identity {

// "/invitations/accept?token=…" inside the program: read the invitation, then
// accept it (signed in) or go and sign in first (signed out).
class InvitationModel : public QObject {
    Q_OBJECT
public:
    enum class State { MissingToken, Loading, NotFound, Details, Accepted };

    InvitationModel(app::ClientContext &context, const QString &location, QObject *parent = nullptr);

    // Reads the invitation; the screen calls it once it is shown.
    void load();

    State state() const { return m_state; }
    bool busy() const { return m_busy; }
    bool signedIn() const;
    bool pending() const;

    QString orgName() const { return m_invitation.value(u"orgName").toString(); }
    QString orgInitial() const;
    QString roleText() const;
    QString invitedBy() const { return m_invitation.value(u"invitedBy").toString(); }
    QString email() const { return m_invitation.value(u"userId").toString(); }
    QString expiresText() const;
    QString statusSentence() const;
    QString acceptLabel() const;
    QString joinedText() const;

    void accept();
    void signUp();
    // "Decline" and "Back".
    void leave();
    void goToDashboard();

    // The role labels of this screen; any other role shows its key.
    static QString roleLabel(const QString &role);

Q_SIGNALS:
    void changed();

private:
    QString invitationPath() const;

    app::ClientContext &m_context;
    QString m_token;
    State m_state;
    bool m_busy = false;
    QJsonObject m_invitation;
    QJsonObject m_joined;
};

} // namespace tamarel::identity
