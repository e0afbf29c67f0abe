#pragma once

#include "common/rights/RoleRules.h"
#include "core/permissions/PermissionCache.h"

#include <QObject>

namespace tamarel::core {

// A screen's view of the user's rights in the current organization. It starts
// from the cached record (or none), loads once, and follows the cache while the
// screen is open.
class Permissions : public QObject {
    Q_OBJECT
public:
    Permissions(PermissionCache &cache, AuthStore &auth, QObject *parent = nullptr);

    QString role() const { return m_record.role; }
    QStringList roles() const { return m_record.roles; }
    bool ready() const { return m_ready; }

    bool can(QStringView module, QStringView action = u"view") const { return m_rules.can(module, action); }
    bool canAny(QStringView module) const { return m_rules.canAny(module); }
    bool canAnyOf(const QStringList &modules) const { return m_rules.canAnyOf(modules); }
    bool canApprove(QStringView module) const { return m_rules.canApprove(module); }
    bool canSettings() const { return m_rules.canSettings(); }
    QString scope(QStringView module, QStringView action) const { return m_rules.scope(module, action); }
    bool canEditRecord(QStringView module, QStringView ownerId) const;
    bool canDeleteRecord(QStringView module, QStringView ownerId) const;
    bool canViewRecord(QStringView module, QStringView ownerId) const;

Q_SIGNALS:
    void changed();

private:
    void take(const PermissionRecord &record, bool ready);

    PermissionCache &m_cache;
    AuthStore &m_auth;
    PermissionRecord m_record;
    rights::RoleRules m_rules;
    bool m_ready = false;
};

} // namespace tamarel::core
