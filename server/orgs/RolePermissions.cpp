/*
 * Checks the role permission map and the custom role list sent by the client, and keeps the roles
 * version that detects concurrent edits of either. checkedRolePermissions walks each role entry
 * through checkEntry. settingsAccessDiffers compares the stored and new maps so the caller can
 * demand the owner's right. checkRolesVersion and bumpRolesVersion read and advance `rolesVersion`
 * in the organization record.
 */
#include "server/orgs/RolePermissions.h"

#include "server/core/ApiError.h"

#include "common/rights/ModuleKeys.h"

#include <QSet>

namespace tamarel::server::orgs {

namespace {

constexpr qsizetype kMaxRoleLength = 24;

// Prefixes the role name so the message says which entry failed, as in "sales_rep: settings must
// be true or false".
[[noreturn]] void malformed(const QString &role, const char *why)
{
    throw ApiError::invalidField("rolePermissions", role.toStdString() + ": " + why);
}

void checkEntry(const QString &role, const QJsonObject &entry)
{
    for (auto part = entry.begin(); part != entry.end(); ++part) {
        const auto &key = part.key();
        const auto value = part.value();
        if (key == u"settings") {
            if (!value.isBool()) {
                malformed(role, "settings must be true or false");
            }
            continue;
        }
        // Unknown parts are skipped, not refused, and they stay in the map because it is returned
        // whole.
        if (key != u"modules" && key != u"scopes" && key != u"scope" && key != u"approvals") {
            continue;
        }
        if (!value.isObject()) {
            malformed(role, "each part must be a map of modules");
        }
        const auto modules = value.toObject();
        for (auto module = modules.begin(); module != modules.end(); ++module) {
            const auto entryValue = module.value();
            if (key == u"modules") {
                if (!entryValue.isArray()) {
                    malformed(role, "modules must map each module to a list of actions");
                }
                // Each listed action must pass rights::isAction; a non-text item is read as an
                // empty text before that check.
                for (const auto &action : entryValue.toArray()) {
                    if (!rights::isAction(action.toString())) {
                        malformed(role, "modules hold an unknown action");
                    }
                }
            } else if (key == u"scopes") {
                if (!entryValue.isObject()) {
                    malformed(role, "scopes must map each module to its actions");
                }
                const auto actions = entryValue.toObject();
                for (auto scope = actions.begin(); scope != actions.end(); ++scope) {
                    const auto text = scope.value().toString();
                    if (text != u"own" && text != u"all") {
                        malformed(role, "scopes must be \"own\" or \"all\" per action");
                    }
                }
            } else if (key == u"scope") {
                if (!entryValue.isString()) {
                    malformed(role, "scope must be a text per module");
                }
            } else if (!entryValue.isBool()) {
                malformed(role, "approvals must be true or false per module");
            }
        }
    }
}

} // namespace

QJsonObject checkedRolePermissions(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw ApiError::invalidField("rolePermissions", "must be a map of roles");
    }
    const auto map = value.toObject();
    for (auto role = map.begin(); role != map.end(); ++role) {
        if (!role.value().isObject()) {
            malformed(role.key(), "must be an object");
        }
        checkEntry(role.key(), role.value().toObject());
    }
    return map;
}

bool settingsAccessDiffers(const QJsonObject &before, const QJsonObject &after)
{
    QSet<QString> roles;
    for (auto it = before.begin(); it != before.end(); ++it) {
        roles.insert(it.key());
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        roles.insert(it.key());
    }
    for (const auto &role : roles) {
        if (before.value(role).toObject().value("settings").toBool() !=
            after.value(role).toObject().value("settings").toBool()) {
            return true;
        }
    }
    return false;
}

namespace {
std::int64_t rolesVersionOf(const QJsonObject &organizationBody)
{
    // A record without `rolesVersion`, or with a non-integral one, counts as version 1.
    return organizationBody.value("rolesVersion").toInteger(1);
}
} // namespace

void checkRolesVersion(const QJsonObject &request, const QJsonObject &organizationBody)
{
    // The request's `version` here is the roles version, not the record version that checkVersion
    // compares. A request that sends none skips the check.
    const auto sent = request.value("version");
    if (sent.isUndefined() || sent.isNull()) {
        return;
    }
    if (!sent.isDouble()) {
        throw ApiError::invalidField("version", "must be a number");
    }
    if (static_cast<std::int64_t>(sent.toDouble()) != rolesVersionOf(organizationBody)) {
        throw ApiError::conflict("Roles were changed by someone else in the meantime. Reload and try again.");
    }
}

void bumpRolesVersion(QJsonObject &organizationBody)
{
    // The version is stored as a double, like other JSON numbers; a record at the implicit version
    // 1 moves to 2.
    organizationBody.insert("rolesVersion", static_cast<double>(rolesVersionOf(organizationBody) + 1));
}

QJsonArray checkedRoles(const QJsonValue &value)
{
    if (!value.isArray()) {
        throw ApiError::invalidField("roles", "must be a list of role names");
    }
    QJsonArray roles;
    for (const auto &item : value.toArray()) {
        // Names are trimmed and lowercased before the length and duplicate checks, so " Sales "
        // and "sales" clash, and the second is refused rather than dropped. The length limit
        // counts UTF-16 units.
        const auto key = item.toString().trimmed().toLower();
        if (!item.isString() || key.isEmpty() || key.size() > kMaxRoleLength) {
            throw ApiError::invalidField("roles", "each role needs a name of 1 to 24 characters");
        }
        if (key == u"owner" || key == u"admin" || roles.contains(key)) {
            throw ApiError::invalidField("roles", "Role already exists or is reserved");
        }
        roles.append(key);
    }
    // Every bad item throws above, so the list is empty only when the request sent an empty one.
    if (roles.isEmpty()) {
        throw ApiError::unprocessable("At least one role required");
    }
    return roles;
}

} // namespace tamarel::server::orgs
