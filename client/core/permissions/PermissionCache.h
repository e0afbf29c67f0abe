#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <functional>

namespace tamarel::core {

class AuthStore;
class KeyValueStore;
class ServiceClient;

// What is known of the user's role in one organization.
struct PermissionRecord {
    QString orgId;
    QString userId;
    QString role;
    QJsonObject perms;                              // the organization's role permissions
    QStringList roles{QStringLiteral("sales_rep")}; // custom role keys

    QJsonObject toJson() const;
    static PermissionRecord fromJson(const QString &orgId, const QJsonObject &json);
};

// Role rules per organization, kept under "kelto-perms" across runs. Records of
// another user on the same machine are never used; concurrent loads for one
// organization share one request.
class PermissionCache : public QObject {
    Q_OBJECT
public:
    PermissionCache(KeyValueStore &persistent, AuthStore &auth, ServiceClient &service, QObject *parent = nullptr);

    static constexpr auto kStorageKey = "kelto-perms";
    // The realtime notice that roles or their rules changed, and the
    // notification that tells a member their own role changed.
    static constexpr auto kRolesUpdated = "roles_updated";
    static constexpr auto kRoleChanged = "role_changed";

    // The cached record for the current user, if any.
    std::optional<PermissionRecord> cached(const QString &orgId) const;

    // `done` runs with the record (the empty record on failure) while `context` lives.
    void load(const QString &orgId, bool force, QObject *context, std::function<void(const PermissionRecord &)> done);
    void refresh(const QString &orgId, QObject *context, std::function<void(const PermissionRecord &)> done);
    void seed(const QJsonArray &organizations, const QString &userId);
    void clear();

Q_SIGNALS:
    void changed();

private:
    void save() const;

    KeyValueStore &m_persistent;
    AuthStore &m_auth;
    ServiceClient &m_service;
    QHash<QString, PermissionRecord> m_records;
    QHash<QString, QList<std::function<void(const PermissionRecord &)>>> m_waiting; // by organization
};

} // namespace tamarel::core
