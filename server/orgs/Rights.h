#pragma once

#include "server/core/Identity.h"

#include "common/rights/RoleRules.h"

#include <string_view>

namespace tamarel::server::orgs {

enum class Action { View, Add, Edit, Delete, Export, Approve };

// Rights over the organization itself rather than a module: managing it
// (members, invitations, settings, roles: owner and admin), opening its
// settings, and owning it (deleting it, granting settings access).
enum class OrgRight { Manage, OpenSettings, Own };

// The record a right is asked about: the asking user, and the owner id stored
// on the record by its creator (empty when it has none).
struct RecordOwnership {
    std::string_view userId;
    std::string_view ownerId;
};

// The member's rules, the same the desktop client applies: owner and admin may
// do everything; other roles have the organization's role permissions, else
// the defaults of their role.
rights::RoleRules rulesOf(const Membership &member);

// The one place that decides what a member may do.
bool hasRight(const Membership &member, std::string_view module, Action action);
// On one record: a role limited to its own records in the module may not see,
// change or remove another user's.
bool hasRight(const Membership &member, std::string_view module, Action action, RecordOwnership record);
bool hasRight(const Membership &member, OrgRight right);

// Each throws ApiError 403 when the member may not.
void requireRight(const Membership &member, std::string_view module, Action action);
void requireRight(const Membership &member, std::string_view module, Action action, RecordOwnership record);
void requireRight(const Membership &member, OrgRight right);

// Lists of the module show such a member only their own records.
bool seesOwnRecordsOnly(const Membership &member, std::string_view module);

} // namespace tamarel::server::orgs
