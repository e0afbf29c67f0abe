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
void addMember(store::Session &session, const std::string &orgId, const std::string &userKey, const std::string &role,
               std::int64_t now);

// The user's organizations as the client keeps them: `_id`, `name`, `role`,
// `rolePermissions`, `customRoles`, oldest membership first.
QJsonArray organizationsOf(store::Session &session, const std::string &userKey);

// A new organization with its creator as owner; returns the stored record.
QJsonObject insertOrganization(store::Session &session, const Principal &creator, QJsonObject fields, std::int64_t now);

} // namespace tamarel::server::orgs
