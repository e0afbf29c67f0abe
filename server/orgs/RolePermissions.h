#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace tamarel::server::orgs {

// The realtime notice after any change of roles or of what they may do:
// members' clients load their rights again. A member whose own role changed
// hears of it through the "role_changed" notification.
inline constexpr const char *kRolesUpdated = "roles_updated";

// The role permission map as a whole save sends it, checked part by part
// (`modules`, `scopes`, `scope`, `approvals`, `settings`); 400 naming
// "rolePermissions" when a part has the wrong shape.
QJsonObject checkedRolePermissions(const QJsonValue &value);

// Whether any role's "may open the settings" differs between the two maps.
bool settingsAccessDiffers(const QJsonObject &before, const QJsonObject &after);

// Roles and their permissions carry their own version (`rolesVersion` in the
// organization record, 1 at first), so that a roles save is stale only when
// roles changed meanwhile, not when the letterhead did. A `version` sent with a
// save must equal it (409 otherwise); each save moves it on.
void checkRolesVersion(const QJsonObject &request, const QJsonObject &organizationBody);
void bumpRolesVersion(QJsonObject &organizationBody);

// The custom role list: lower-case keys, trimmed, at most 24 characters, none
// of them "owner" or "admin", no repeats, at least one.
QJsonArray checkedRoles(const QJsonValue &value);

} // namespace tamarel::server::orgs
