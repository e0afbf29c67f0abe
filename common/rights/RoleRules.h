#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace tamarel::rights {

// What one role may do in one organization, decided from the organization's
// role permissions. The client uses it to show controls; the service uses the
// very same rules to allow or refuse each call.
class RoleRules {
public:
    RoleRules() = default; // no role: no rights at all
    RoleRules(QString role, QJsonObject rolePermissions);

    const QString &role() const { return m_role; }
    bool isOwnerOrAdmin() const;

    QStringList actions(QStringView module) const;
    bool can(QStringView module, QStringView action = u"view") const;
    bool canAny(QStringView module) const;
    bool canAnyOf(const QStringList &modules) const;
    bool canApprove(QStringView module) const;
    bool canSettings() const;
    // "own" or "all".
    QString scope(QStringView module, QStringView action) const;

    // Record rules: `ownerId` is the creator stored on the record, `userId` the asking user.
    bool canEditRecord(QStringView module, QStringView ownerId, QStringView userId) const;
    bool canDeleteRecord(QStringView module, QStringView ownerId, QStringView userId) const;
    bool canViewRecord(QStringView module, QStringView ownerId, QStringView userId) const;

private:
    bool canChangeRecord(QStringView module, QStringView action, QStringView ownerId, QStringView userId) const;

    QString m_role;
    QJsonObject m_entry; // the role's own entry of the role permissions
};

// "sales_rep" → "Sales Rep".
QString roleLabel(QStringView roleKey);

} // namespace tamarel::rights
