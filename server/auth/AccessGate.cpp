#include "server/auth/AccessGate.h"

#include "server/auth/Accounts.h"
#include "server/auth/TokenSigner.h"
#include "server/core/Clock.h"
#include "server/orgs/Memberships.h"
#include "server/store/Database.h"

namespace tamarel::server::auth {

AccessGate::AccessGate(const TokenSigner &signer, store::Database &db, const Clock &clock)
    : signer_(signer)
    , db_(db)
    , clock_(clock)
{
}

std::optional<Principal> AccessGate::authenticate(std::string_view token)
{
    const auto claims = signer_.verify(token);
    if (!claims || claims->expiresAt * 1000 <= clock_.nowMs()) {
        return std::nullopt;
    }
    return db_.read([&](store::Session &session) { return tokenPrincipal(session, claims->tokenId, claims->subject); });
}

std::optional<Membership> AccessGate::admit(const Principal &user, const std::string &orgId)
{
    return db_.read([&](store::Session &session) { return orgs::findMembership(session, user.userKey, orgId); });
}

} // namespace tamarel::server::auth
