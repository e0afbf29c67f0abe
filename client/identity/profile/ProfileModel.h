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
    bool savingEmail() const { return m_savingEmail; }
    bool canSaveEmail() const;
    QString saveLabel() const;
    void saveEmail();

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
    QString m_email;
    QString m_savedEmail;
    bool m_loadedEmail = false;
    bool m_savingEmail = false;
    QList<TrustedDevice> m_devices;
};

} // namespace tamarel::identity
