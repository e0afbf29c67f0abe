/*
 * Decides whether a member may act on a module, on one record of a module, or on the organization
 * itself, through the rights::RoleRules built from the member's role and role permissions. Each
 * requireRight calls the matching hasRight and throws a 403 whose message suits the kind of right
 * refused.
 */
#include "server/orgs/Rights.h"

#include "server/core/ApiError.h"
#include "server/core/Json.h"

namespace tamarel::server::orgs {

namespace {

QString actionName(Action action)
{
    switch (action) {
    case Action::View:
        return QStringLiteral("view");
    case Action::Add:
        return QStringLiteral("add");
    case Action::Edit:
        return QStringLiteral("edit");
    case Action::Delete:
        return QStringLiteral("delete");
    case Action::Export:
        return QStringLiteral("export");
    case Action::Approve:
        // Approve breaks out so the function returns on every path without a default case.
        break;
    }
    return QStringLiteral("approve");
}

} // namespace

rights::RoleRules rulesOf(const Membership &member)
{
    return rights::RoleRules(qs(member.role), member.rolePermissions);
}

bool hasRight(const Membership &member, std::string_view module, Action action)
{
    const auto rules = rulesOf(member);
    const auto key = qs(module);
    return action == Action::Approve ? rules.canApprove(key) : rules.can(key, actionName(action));
}

bool hasRight(const Membership &member, std::string_view module, Action action, RecordOwnership record)
{
    const auto rules = rulesOf(member);
    const auto key = qs(module);
    const auto owner = qs(record.ownerId);
    const auto user = qs(record.userId);
    switch (action) {
    case Action::View:
        // Viewing one record needs the module's view right as well as the record check; editing
        // and deleting rely on the record checks alone.
        return rules.can(key) && rules.canViewRecord(key, owner, user);
    case Action::Edit:
        return rules.canEditRecord(key, owner, user);
    case Action::Delete:
        return rules.canDeleteRecord(key, owner, user);
    case Action::Add:
    case Action::Export:
    case Action::Approve:
        // Adding, exporting and approving do not depend on who owns a record, so they fall back to
        // the module-level check.
        break;
    }
    return hasRight(member, module, action);
}

bool hasRight(const Membership &member, OrgRight right)
{
    const auto rules = rulesOf(member);
    switch (right) {
    case OrgRight::Manage:
        return rules.isOwnerOrAdmin();
    case OrgRight::OpenSettings:
        return rules.canSettings();
    case OrgRight::Own:
        break;
    }
    // Owning is decided by the stored role text alone, not by the rules; it must be exactly
    // "owner".
    return member.role == "owner";
}

void requireRight(const Membership &member, std::string_view module, Action action)
{
    if (!hasRight(member, module, action)) {
        throw ApiError::forbidden();
    }
}

void requireRight(const Membership &member, std::string_view module, Action action, RecordOwnership record)
{
    if (!hasRight(member, module, action, record)) {
        throw ApiError::forbidden("This record belongs to another user");
    }
}

void requireRight(const Membership &member, OrgRight right)
{
    if (hasRight(member, right)) {
        return;
    }
    switch (right) {
    case OrgRight::Manage:
        throw ApiError::forbidden("Only the organization's owners and admins may do this");
    case OrgRight::OpenSettings:
        throw ApiError::forbidden("No access to Settings");
    case OrgRight::Own:
        break;
    }
    throw ApiError::forbidden("Only the organization owner may do this");
}

bool seesOwnRecordsOnly(const Membership &member, std::string_view module)
{
    // True only when the view scope is exactly "own"; any other scope shows every record.
    return rulesOf(member).scope(qs(module), u"view") == u"own";
}

} // namespace tamarel::server::orgs
