#pragma once

#include <QObject>
#include <QSet>
#include <QString>

namespace tamarel::identity {

class OrganizationSettingsModel;

// The members tab: inviting by e-mail, changing roles, removing members and
// cancelling pending invitations.
class MembersModel : public QObject {
    Q_OBJECT
public:
    static constexpr auto kDefaultInviteRole = "sales_rep";

    explicit MembersModel(OrganizationSettingsModel &settings, QObject *parent = nullptr);

    OrganizationSettingsModel &settings() { return m_settings; }

    const QString &inviteEmail() const { return m_inviteEmail; }
    const QString &inviteRole() const { return m_inviteRole; }
    bool sending() const { return m_sending; }
    QString sendLabel() const;
    // The link of the last invitation sent, until dismissed.
    const QString &inviteLink() const { return m_inviteLink; }
    // "admin" and every custom role.
    QStringList roleChoices() const;

    void setInviteEmail(const QString &email) { m_inviteEmail = email; }
    void setInviteRole(const QString &role);
    void sendInvite();
    void copyInviteLink();
    void dismissInviteLink();

    // Whether the user may change this member's role or remove them.
    bool canManage(const QJsonObject &member) const;
    bool isYou(const QJsonObject &member) const;
    bool changingRole(const QString &userId) const { return m_changingRole.contains(userId); }
    void changeRole(const QString &userId, const QString &role);
    void removeMember(const QString &userId);

    void copyInvitationLink(const QString &token);
    void cancelInvitation(const QString &invitationId, const QString &email);

    // The product site's invitation address for `token`.
    QString invitationLink(const QString &token) const;

Q_SIGNALS:
    void changed();

private:
    QString memberPath(const QString &userId) const;

    OrganizationSettingsModel &m_settings;
    QString m_inviteEmail;
    QString m_inviteRole = QString::fromLatin1(kDefaultInviteRole);
    bool m_sending = false;
    QString m_inviteLink;
    QSet<QString> m_changingRole;
};

} // namespace tamarel::identity
