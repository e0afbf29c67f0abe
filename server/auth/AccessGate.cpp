/*
 * Turns a bearer token into a principal and an organization id into a membership. authenticate
 * checks the signature through the signer, then expiry against the clock, then asks for an issued,
 * unrevoked token row; admit only looks the membership up.
 */
#include "server/auth/AccessGate.h"

#include "server/auth/Accounts.h"
#include "server/auth/TokenSigner.h"
#include "server/core/Clock.h"
#include "server/orgs/Memberships.h"

namespace tamarel::server::auth {

AccessGate::AccessGate(const TokenSigner &signer, const Clock &clock)
    : signer_(signer)
    , clock_(clock)
{
}

std::optional<Principal> AccessGate::authenticate(store::Session &session, std::string_view token)
{
    const auto claims = signer_.verify(token);
    // The claim's expiry is in seconds, since openSession signs expiresAt / 1000, so it is scaled
    // to milliseconds; a token whose expiry equals now is refused.
    if (!claims || claims->expiresAt * 1000 <= clock_.nowMs()) {
        return std::nullopt;
    }
    return tokenPrincipal(session, claims->tokenId, claims->subject);
}

std::optional<Membership> AccessGate::admit(store::Session &session, const Principal &user, const std::string &orgId)
{
    return orgs::findMembership(session, user.userKey, orgId);
}

} // namespace tamarel::server::auth
