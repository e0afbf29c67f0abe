#pragma once

#include "server/core/Identity.h"
#include "server/store/Session.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

namespace tamarel::server::orgs {

// Who belongs to which organization, in which role.
std::optional<Membership> findMembership(store::Session &session, const std::string &userKey, const std::string &orgId);
std::vector<std::string> memberKeys(store::Session &session, const std::string &orgId);
// Owners and admins.
std::vector<std::string> managerKeys(store::Session &session, const std::string &orgId);
void addMember(store::Session &session, const std::string &orgId, const std::string &userKey, const std::string &role,
               const std::string &invitedBy, std::int64_t now);

// The user's organizations as the client keeps them: `_id`, `name`, `role`,
// `rolePermissions`, `customRoles`, oldest membership first.
QJsonArray organizationsOf(store::Session &session, const std::string &userKey);

// The members as the settings screen lists them: `_id`, `userId`, `role`,
// `joinedAt`, `invitedBy`, first joined first.
QJsonArray membersOf(store::Session &session, const std::string &orgId);

// A member found by login id (any letter case); nothing when the login is not a member.
struct Member {
    std::string userKey;
    std::string userId;
    std::string role;
};
std::optional<Member> findMember(store::Session &session, const std::string &orgId, const std::string &login);

// Role changes and removals, as `actor` asks them: only an owner touches an
// owner or makes one, and the last owner can be neither demoted nor removed.
void changeRole(store::Session &session, const Membership &actor, const Member &member, const std::string &role);
void removeMember(store::Session &session, const Membership &actor, const Member &member);

// Whether `role` is one the organization can give: a built-in role other than
// the owner, or one of its custom roles.
bool isGivableRole(const QJsonObject &organization, const std::string &role);

} // namespace tamarel::server::orgs
