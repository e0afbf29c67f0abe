#pragma once

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::identity {

struct TrustedDevice {
    QString id;
    QString label;
    bool current = false;
    QString addedAt;
};

// "/profile": the signed-in user's account, login e-mail, trusted devices and
// organizations.
class ProfileModel : public QObject {
    Q_OBJECT
public:
    explicit ProfileModel(app::ClientContext &context, QObject *parent = nullptr);

    // Reads the login e-mail and the trusted devices; the screen calls it once shown.
    void load();

    QString displayName() const;
    QString avatarLetter() const;
    QString headerSubtitle() const;
    QString roleLabel() const;
    bool hasActiveOrganization() const;
    QString organizationName() const;

    const QString &email() const { return m_email; }
    void setEmail(const QString &email);
    // A changed login e-mail is sent with the current password.
    bool needsPassword() const;
    const QString &currentPassword() const { return m_currentPassword; }
    void setCurrentPassword(const QString &password);
    bool savingEmail() const { return m_savingEmail; }
    bool canSaveEmail() const;
    QString saveLabel() const;
    void saveEmail();

    // A new address is set only with the code the service mailed to it.
    bool awaitingCode() const { return !m_pendingEmail.isEmpty(); }
    const QString &pendingEmail() const { return m_pendingEmail; }
    QString codeSentText() const;
    const QString &code() const { return m_code; }
    void setCode(const QString &code);
    bool confirming() const { return m_confirming; }
    bool canConfirm() const;
    QString confirmLabel() const;
    void confirmEmail();
    // Leaves the code step; the field shows the saved e-mail again.
    void cancelEmailChange();

    const QList<TrustedDevice> &devices() const { return m_devices; }
    void removeDevice(const QString &id);

    const QJsonArray &organizations() const;
    bool isActive(const QJsonObject &org) const;
    void switchTo(const QJsonObject &org);
    void openOrganizationSettings();
    void signOut();
    void back();

    // The name shown for a device's browser or system description.
    static QString deviceName(const QString &label);
    // "Added 5 Mar 2025", or nothing when the date cannot be read.
    static QString addedText(const QString &addedAt);
    // The role key with its first letter in capitals; "Member" when none.
    static QString roleText(const QString &role);

Q_SIGNALS:
    void changed();

private:
    app::ClientContext &m_context;
    void emailSaved(const QString &email);

    QString m_email;
    QString m_savedEmail;
    QString m_currentPassword;
    QString m_pendingEmail;
    QString m_code;
    bool m_loadedEmail = false;
    bool m_savingEmail = false;
    bool m_confirming = false;
    QList<TrustedDevice> m_devices;
};

} // namespace tamarel::identity
