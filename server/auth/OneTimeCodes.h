#pragma once

#include "server/store/Session.h"

#include <string>

namespace tamarel::server::auth {

enum class CodePurpose { SignIn, PasswordReset };

inline constexpr std::int64_t kCodeLifetimeMs = 10 * 60 * 1000;
inline constexpr int kCodeAttempts = 5;

// Six-digit codes sent by e-mail: one live code per user and purpose (a new one
// replaces the old), single use, valid ten minutes, dead after five wrong tries.
// Stored as keyed hashes; a sign-in code is bound to the device that asked for it.
class OneTimeCodes {
public:
    explicit OneTimeCodes(std::string hashKey)
        : hashKey_(std::move(hashKey))
    {
    }

    // The new code, in clear, for the e-mail.
    std::string issue(store::Session &session, const std::string &userKey, CodePurpose purpose,
                      const std::string &deviceHash, std::int64_t now) const;

    enum class Check { Accepted, Wrong, Expired, Missing };
    // A wrong try is counted in the same transaction, so the caller must let it
    // commit before refusing.
    Check consume(store::Session &session, const std::string &userKey, CodePurpose purpose, const std::string &code,
                  const std::string &deviceHash, std::int64_t now) const;

    bool pending(store::Session &session, const std::string &userKey, CodePurpose purpose,
                 const std::string &deviceHash, std::int64_t now) const;

private:
    std::string codeHash(const std::string &userKey, CodePurpose purpose, const std::string &code) const;

    std::string hashKey_;
};

} // namespace tamarel::server::auth
