#pragma once

#include "server/auth/Accounts.h"

#include <optional>
#include <string>
#include <string_view>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::auth {

// The throttle's keys of one try of a password or a code: what is tried ("signin",
// "code", "reset"), on which account (its key when it exists, so that user id and
// e-mail are one account, else the login as typed), from which address.
struct Attempt {
    std::string pair;
    std::string address;
    std::string account;
};

// Lets one try through or refuses it with 429. Failures lock one account from one
// address (the pair), never an address for everyone nor an account from
// everywhere: past their own limits those only slow down to one try per pace.
// The pair's count is raised before the try is looked at, so that of many tries
// at once only the limit's worth run.
Attempt enterAttempt(net::Context &context, std::string_view what, const std::optional<UserRecord> &user,
                     const std::string &login);
void countFailure(net::Context &context, const Attempt &attempt);
// A try that succeeded frees its pair.
void countSuccess(net::Context &context, const Attempt &attempt);

} // namespace tamarel::server::auth
