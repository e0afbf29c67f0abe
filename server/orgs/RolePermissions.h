#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace tamarel::server::orgs {

// The realtime notice after any change of what a role may do or who holds which
// role: members' clients load their rights again.
inline constexpr const char *kRolesUpdated = "roles_updated";

// The role permission map as a whole save sends it, checked part by part
// (`modules`, `scopes`, `scope`, `approvals`, `settings`); 400 naming
// "rolePermissions" when a part has the wrong shape.
QJsonObject checkedRolePermissions(const QJsonValue &value);

// Whether any role's "may open the settings" differs between the two maps.
bool settingsAccessDiffers(const QJsonObject &before, const QJsonObject &after);

// The custom role list: lower-case keys, trimmed, at most 24 characters, none
// of them "owner" or "admin", no repeats, at least one.
QJsonArray checkedRoles(const QJsonValue &value);

} // namespace tamarel::server::orgs
