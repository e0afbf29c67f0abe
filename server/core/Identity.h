#pragma once

#include <QJsonObject>

#include <cstdint>
#include <string>

namespace tamarel::server {

// The signed-in user behind a request, as read from a verified, unrevoked token.
struct Principal {
    std::string userKey; // users.id, the internal key
    std::string userId;  // the login id, also the owner id stamped on records
    std::string email;
    std::string tokenId; // jti, for revocation
    std::int64_t tokenExpiresAt = 0;
};

// The principal's place in the organization a request is for, with what the
// organization lets each role do (read only for roles other than owner and admin).
struct Membership {
    std::string orgId;
    std::string role;
    QJsonObject rolePermissions;
};

} // namespace tamarel::server
