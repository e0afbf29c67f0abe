#pragma once

#include "server/net/Dispatcher.h"

namespace tamarel::server {
class Clock;
} // namespace tamarel::server

namespace tamarel::server::auth {

class TokenSigner;

// Bearer token → user: the signature must hold, `exp` lie ahead, and the token
// be one this service issued and has not revoked. X-Org-ID → membership.
class AccessGate final : public net::Gatekeeper {
public:
    AccessGate(const TokenSigner &signer, const Clock &clock);

    std::optional<Principal> authenticate(store::Session &session, std::string_view token) override;
    std::optional<Membership> admit(store::Session &session, const Principal &user, const std::string &orgId) override;

private:
    const TokenSigner &signer_;
    const Clock &clock_;
};

} // namespace tamarel::server::auth
