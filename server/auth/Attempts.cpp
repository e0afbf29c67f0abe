/*
 * Guards password and code tries with throttle windows keyed three ways: account and address
 * together (the pair), the address alone, and the account alone. Callers go enter, check, then
 * report: enterAttempt runs before a try and refuses with 429, countFailure then raises the two
 * wide counters, and countSuccess clears the pair.
 */
#include "server/auth/Attempts.h"

#include "server/auth/Credentials.h"
#include "server/auth/Throttle.h"
#include "server/core/ApiError.h"
#include "server/core/Encoding.h"
#include "server/core/Services.h"
#include "server/net/Context.h"

namespace tamarel::server::auth {

namespace {

constexpr std::int64_t kMinute = 60 * 1000;
// An account gets more code checks than one code has tries, so a dead code is told as such.
constexpr Throttle::Rule kPairFailures{5, 15 * kMinute};
constexpr Throttle::Rule kPairCodeFailures{10, 15 * kMinute};
constexpr Throttle::Rule kWideFailures{20, 15 * kMinute};
constexpr std::int64_t kPaceMs = 3000;

} // namespace

Attempt enterAttempt(net::Context &context, std::string_view what, const std::optional<UserRecord> &user,
                     const std::string &login)
{
    // With no account found, the login is trimmed and lowercased, so "Bob " and "bob" share one
    // count.
    const auto account = user ? user->key : lowerCase(trimmed(login));
    const auto &address = context.request().remoteAddress;
    const auto prefix = std::string(what);
    Attempt attempt{prefix + "-pair:" + account + "|" + address, prefix + "-address:" + address,
                    prefix + "-account:" + account};
    auto &throttle = context.services().throttle;
    for (const auto *wide : {&attempt.address, &attempt.account}) {
        // A wide key past its limit is not shut outright: pace lets one try through per 3 s, on
        // its own "|pace" window.
        if (throttle.reached(*wide, kWideFailures) && !throttle.pace(*wide + "|pace", kPaceMs)) {
            throw ApiError::tooManyRequests("Too many attempts. Please wait a few seconds and try again.");
        }
    }
    // The pair is counted here on every entry, refused or not.
    if (!throttle.admit(attempt.pair, what == "code" ? kPairCodeFailures : kPairFailures)) {
        throw ApiError::tooManyRequests();
    }
    return attempt;
}

void countFailure(net::Context &context, const Attempt &attempt)
{
    auto &throttle = context.services().throttle;
    throttle.admit(attempt.address, kWideFailures);
    throttle.admit(attempt.account, kWideFailures);
}

void countSuccess(net::Context &context, const Attempt &attempt)
{
    context.services().throttle.clear(attempt.pair);
}

} // namespace tamarel::server::auth
