#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <functional>

namespace tamarel::core {

class KeyValueStore;
class SecretStore;

// The session: token, signed-in user, active organization, memberships and
// notifications. The store is written after every change under "auth-storage",
// in persistent storage when "auth-remember-me" is "1", else in per-run storage.
// The token itself never goes into either: a remembered token is kept in the
// credential store, any other only in memory.
class AuthStore : public QObject {
    Q_OBJECT
public:
    AuthStore(KeyValueStore &persistent, KeyValueStore &perRun, SecretStore &secrets, QObject *parent = nullptr);

    static constexpr auto kStorageKey = "auth-storage";
    static constexpr auto kRememberKey = "auth-remember-me";
    static constexpr auto kTokenSecretKey = "auth-token";

    const QString &token() const { return m_token; }
    const QJsonObject &user() const { return m_user; }
    bool isAuthenticated() const { return m_isAuthenticated; }
    const QJsonObject &activeOrg() const { return m_activeOrg; }
    const QJsonArray &organizations() const { return m_organizations; }
    const QJsonArray &notifications() const { return m_notifications; }
    int unreadCount() const { return m_unreadCount; }

    // `activeOrg._id`, else `user.orgId`, else empty.
    QString currentOrgId() const;
    // `user.userId`, else empty.
    QString currentUserId() const;

    // Reads the stored session; `done` runs once the store is ready to use.
    void restore(std::function<void()> done);

    void setRememberMe(bool remember);
    void setAuth(const QString &token, const QJsonObject &user, const QJsonValue &organizations);
    void clearAuth();
    void setNotifications(const QJsonArray &list);
    void addNotification(const QJsonObject &notification);
    void markAllNotificationsRead();
    void removeNotification(const QString &id);
    void updateUser(const QJsonObject &fields);
    void setActiveOrg(const QJsonObject &org);
    void setOrganizations(const QJsonValue &list);

Q_SIGNALS:
    void changed();
    void tokenChanged(const QString &token);
    // The credential store could not keep the token: the session lasts for this run.
    void secureStorageUnavailable();

private:
    bool remembered() const;
    void persist();
    void applyState(const QJsonObject &state);
    void setToken(const QString &token);

    KeyValueStore &m_persistent;
    KeyValueStore &m_perRun;
    SecretStore &m_secrets;

    QString m_token;
    QJsonObject m_user;
    bool m_isAuthenticated = false;
    QJsonObject m_activeOrg;
    QJsonArray m_organizations;
    QJsonArray m_notifications;
    int m_unreadCount = 0;
    bool m_toldUnavailable = false;
};

} // namespace tamarel::core
