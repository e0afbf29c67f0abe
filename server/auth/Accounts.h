#pragma once

#include "server/core/Identity.h"
#include "server/store/Session.h"

#include <QJsonArray>

#include <optional>
#include <string>

namespace tamarel::server::auth {

struct UserRecord {
    std::string key; // users.id
    std::string userId;
    std::string email;
    std::string name;
    std::string passwordHash;
};

// Users, issued tokens and devices, as rows. Logins and e-mails match in any letter case.
std::optional<UserRecord> findUserByLogin(store::Session &session, const std::string &login);
std::optional<UserRecord> findUserByKey(store::Session &session, const std::string &key);
bool userIdTaken(store::Session &session, const std::string &userId);
bool emailTaken(store::Session &session, const std::string &email);
void insertUser(store::Session &session, const UserRecord &user, std::int64_t now);
void setPasswordHash(store::Session &session, const std::string &userKey, const std::string &hash, std::int64_t now);

void recordToken(store::Session &session, const std::string &tokenId, const std::string &userKey,
                 std::int64_t expiresAtMs, std::int64_t now);
void revokeToken(store::Session &session, const std::string &tokenId, std::int64_t now);
// Every live token of the user but `keepTokenId`.
void revokeUserTokens(store::Session &session, const std::string &userKey, std::int64_t now,
                      const std::string &keepTokenId = {});
// The user of an issued, unrevoked token whose subject is that user.
std::optional<Principal> tokenPrincipal(store::Session &session, const std::string &tokenId,
                                        const std::string &subject);

// A new login e-mail (empty: none). Codes already mailed to the old one die
// with it, and the new one counts as unproven until a code sent to it is used.
// 409 when another account has it.
void changeEmail(store::Session &session, const std::string &userKey, const std::string &email, std::int64_t now);
// A code mailed to the account's e-mail was used: the e-mail is the user's.
void markEmailProven(store::Session &session, const std::string &userKey, std::int64_t now);

// Device ids are stored as a keyed hash per account, never readable.
std::string deviceHash(const std::string &deviceKey, const std::string &userKey, const std::string &deviceId);
// The devices that skip the sign-in code: `id` (the stored hash), `label`,
// `current` (the one whose hash is `currentHash`), `addedAt`.
QJsonArray trustedDevices(store::Session &session, const std::string &userKey, const std::string &currentHash);
bool forgetDevice(store::Session &session, const std::string &userKey, const std::string &deviceHash);

bool isVerifiedDevice(store::Session &session, const std::string &userKey, const std::string &deviceHash);
void markDeviceSeen(store::Session &session, const std::string &userKey, const std::string &deviceHash,
                    const std::string &label, bool verified, std::int64_t now);

} // namespace tamarel::server::auth
