#pragma once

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

// The principal's place in the organization named by X-Org-ID.
struct Membership {
    std::string orgId;
    std::string role;
};

} // namespace tamarel::server
