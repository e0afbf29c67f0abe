/*
 * Decides a role's rights in one organization from that role's entry in the permission object.
 * Owner and admin get everything. For other roles, an explicit module list in the entry replaces
 * the built-in defaults, and scope narrows edit, delete and view of single records to those the
 * user created. The record checks are built on actions and scope, so every answer follows from the
 * same entry.
 */
#include "common/rights/RoleRules.h"

#include "common/rights/ModuleKeys.h"

#include <QJsonArray>

namespace tamarel::rights {
namespace {

QStringList allActions()
{
    QStringList out;
    for (QLatin1StringView a : kActions)
        out << QString(a);
    return out;
}

// Built-in rights, used only when the role's entry lists nothing for the module. For example,
// sales_rep gets view, add and edit on quotes but only view on invoices.
QStringList defaultActions(const QString &role, QStringView module)
{
    if (role == u"sales_rep") {
        if (module == u"enquiries" || module == u"quotes" || module == u"sales_orders")
            return {QStringLiteral("view"), QStringLiteral("add"), QStringLiteral("edit")};
        return {QStringLiteral("view")};
    }
    if (role == u"member" || role == u"viewer")
        return {QStringLiteral("view")};
    return {}; // custom roles and the unknown role start with nothing
}

} // namespace

// A role absent from rolePermissions gets an empty entry, so every answer falls back to the
// defaults.
RoleRules::RoleRules(QString role, QJsonObject rolePermissions)
    : m_role(std::move(role))
    , m_entry(rolePermissions.value(m_role).toObject())
{
}

bool RoleRules::isOwnerOrAdmin() const
{
    return m_role == u"owner" || m_role == u"admin";
}

QStringList RoleRules::actions(QStringView module) const
{
    if (isOwnerOrAdmin())
        return allActions();
    const QJsonValue listed = m_entry.value(u"modules").toObject().value(module);
    // Any array overrides the defaults, even an empty one: an empty list takes away every right in
    // the module, and non-string elements are dropped.
    if (listed.isArray()) {
        QStringList out;
        for (const QJsonValue &a : listed.toArray()) {
            if (a.isString())
                out << a.toString();
        }
        return out;
    }
    return defaultActions(m_role, module);
}

bool RoleRules::can(QStringView module, QStringView action) const
{
    return actions(module).contains(action);
}

bool RoleRules::canAny(QStringView module) const
{
    return !actions(module).isEmpty();
}

bool RoleRules::canAnyOf(const QStringList &modules) const
{
    for (const QString &m : modules) {
        if (canAny(m))
            return true;
    }
    return false;
}

bool RoleRules::canApprove(QStringView module) const
{
    return isOwnerOrAdmin() || m_entry.value(u"approvals").toObject().value(module).toBool();
}

bool RoleRules::canSettings() const
{
    return isOwnerOrAdmin() || m_entry.value(u"settings").toBool();
}

QString RoleRules::scope(QStringView module, QStringView action) const
{
    if (isOwnerOrAdmin())
        return QStringLiteral("all");
    // A per-action scope wins; otherwise a module-wide "own" applies to every action, and anything
    // else counts as "all". For example, scopes.invoices.edit = "all" with scope.invoices = "own"
    // gives edit "all" but view "own".
    const QString perAction = m_entry.value(u"scopes").toObject().value(module).toObject().value(action).toString();
    if (perAction == u"own" || perAction == u"all")
        return perAction;
    if (m_entry.value(u"scope").toObject().value(module).toString() == u"own")
        return QStringLiteral("own");
    return QStringLiteral("all");
}

bool RoleRules::canChangeRecord(QStringView module, QStringView action, QStringView ownerId,
                                QStringView userId) const
{
    if (isOwnerOrAdmin())
        return true;
    if (!can(module, action))
        return false;
    if (scope(module, action) != u"own")
        return true;
    // An empty ownerId matches no user, so records without a stored creator stay closed to
    // own-scoped roles.
    return !ownerId.isEmpty() && ownerId == userId;
}

bool RoleRules::canEditRecord(QStringView module, QStringView ownerId, QStringView userId) const
{
    return canChangeRecord(module, u"edit", ownerId, userId);
}

bool RoleRules::canDeleteRecord(QStringView module, QStringView ownerId, QStringView userId) const
{
    return canChangeRecord(module, u"delete", ownerId, userId);
}

bool RoleRules::canViewRecord(QStringView module, QStringView ownerId, QStringView userId) const
{
    // Unlike canChangeRecord, this looks only at the view scope, not at the module's listed
    // actions.
    if (isOwnerOrAdmin() || scope(module, u"view") != u"own")
        return true;
    return !ownerId.isEmpty() && ownerId == userId;
}

QString roleLabel(QStringView roleKey)
{
    // SkipEmptyParts keeps every word non-empty, so w[0] exists; "sales__rep" still gives "Sales
    // Rep".
    QStringList words = roleKey.toString().split(u'_', Qt::SkipEmptyParts);
    for (QString &w : words)
        w[0] = w[0].toUpper();
    return words.join(u' ');
}

} // namespace tamarel::rights
