#pragma once

#include "server/net/Dispatcher.h"

namespace tamarel::server {
class Clock;
namespace store {
class Database;
}
} // namespace tamarel::server

namespace tamarel::server::auth {

class TokenSigner;

// Bearer token → user: the signature must hold, `exp` lie ahead, and the token
// be one this service issued and has not revoked. X-Org-ID → membership.
class AccessGate final : public net::Gatekeeper {
public:
    AccessGate(const TokenSigner &signer, store::Database &db, const Clock &clock);

    std::optional<Principal> authenticate(std::string_view token) override;
    std::optional<Membership> admit(const Principal &user, const std::string &orgId) override;

private:
    const TokenSigner &signer_;
    store::Database &db_;
    const Clock &clock_;
};

} // namespace tamarel::server::auth
