#pragma once

#include "server/store/Session.h"

#include <string>

namespace tamarel::server::auth {

enum class CodePurpose { SignIn, PasswordReset, EmailChange };

inline constexpr std::int64_t kCodeLifetimeMs = 10 * 60 * 1000;
inline constexpr int kCodeAttempts = 5;

// Six-digit codes sent by e-mail: one live code per user and purpose (a new one
// replaces the old), single use, valid ten minutes, dead after five wrong tries.
// Stored as keyed hashes. A code is bound to what it was sent for: a sign-in code
// to the device that asked (its hash), an e-mail change code to the new address.
class OneTimeCodes {
public:
    explicit OneTimeCodes(std::string hashKey)
        : hashKey_(std::move(hashKey))
    {
    }

    // The new code, in clear, for the e-mail.
    std::string issue(store::Session &session, const std::string &userKey, CodePurpose purpose,
                      const std::string &bound, std::int64_t now) const;

    enum class Check { Accepted, Wrong, Expired, Missing };
    // Each try is counted before the code is compared and the code is taken by a
    // compare-and-set, so that of tries racing each other no more than five are
    // looked at and one code is accepted once. A wrong try is counted in the same
    // transaction, so the caller must let it commit before refusing.
    Check consume(store::Session &session, const std::string &userKey, CodePurpose purpose, const std::string &code,
                  const std::string &bound, std::int64_t now) const;

    bool pending(store::Session &session, const std::string &userKey, CodePurpose purpose, const std::string &bound,
                 std::int64_t now) const;

private:
    std::string codeHash(const std::string &userKey, CodePurpose purpose, const std::string &code) const;

    std::string hashKey_;
};

} // namespace tamarel::server::auth
