/*
 * Row-level helpers for the users, tokens, devices and one_time_codes tables, each a
 * bound-parameter query or statement on the caller's session, so the caller picks the transaction
 * and supplies now. Logins and e-mails are matched through lowercased user_id_key and email_key
 * columns, and an empty e-mail is stored as NULL. Token expiry is kept in milliseconds; device ids
 * appear only as keyed hashes.
 */
#include "server/auth/Accounts.h"

#include "server/auth/Credentials.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"

#include <QJsonObject>

namespace tamarel::server::auth {

using store::Row;
using store::Session;

namespace {

// userFromRow reads these columns by position 0 to 4, so their order must match UserRecord; a NULL
// email reads as an empty string.
constexpr const char *kUserColumns = "id, user_id, COALESCE(email, ''), name, password_hash";

UserRecord userFromRow(const Row &row)
{
    return {row.text(0), row.text(1), row.text(2), row.text(3), row.text(4)};
}

std::optional<UserRecord> firstUser(const store::Rows &rows)
{
    // Only the first row is used; no rows gives nullopt.
    if (rows.empty()) {
        return std::nullopt;
    }
    return userFromRow(rows.front());
}

} // namespace

std::optional<UserRecord> findUserByLogin(Session &session, const std::string &login)
{
    const auto key = lowerCase(login);
    const char *column = key.find('@') == std::string::npos ? "user_id_key" : "email_key";
    return firstUser(
        session.query(std::string("SELECT ") + kUserColumns + " FROM users WHERE " + column + " = ?", {key}));
}

std::optional<UserRecord> findUserByKey(Session &session, const std::string &key)
{
    return firstUser(session.query(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?", {key}));
}

bool userIdTaken(Session &session, const std::string &userId)
{
    // Case-blind: "Bob" counts as taken when "bob" exists.
    return !session.query("SELECT 1 FROM users WHERE user_id_key = ?", {lowerCase(userId)}).empty();
}

bool emailTaken(Session &session, const std::string &email)
{
    return !session.query("SELECT 1 FROM users WHERE email_key = ?", {lowerCase(email)}).empty();
}

void insertUser(Session &session, const UserRecord &user, std::int64_t now)
{
    // An account without e-mail stores NULL, which the unique index lets repeat.
    session.execute("INSERT INTO users (id, user_id, user_id_key, email, email_key, name, password_hash, created_at, "
                    "updated_at) VALUES (?, ?, ?, NULLIF(?, ''), NULLIF(?, ''), ?, ?, ?, ?)",
                    {user.key, user.userId, lowerCase(user.userId), user.email, lowerCase(user.email), user.name,
                     user.passwordHash, now, now});
}

void setPasswordHash(Session &session, const std::string &userKey, const std::string &hash, std::int64_t now)
{
    session.execute("UPDATE users SET password_hash = ?, updated_at = ? WHERE id = ?", {hash, now, userKey});
}

void recordToken(Session &session, const std::string &tokenId, const std::string &userKey, std::int64_t expiresAtMs,
                 std::int64_t now)
{
    // expires_at is stored in milliseconds, while the signed token carries seconds.
    session.execute("INSERT INTO tokens (jti, user_key, expires_at, created_at) VALUES (?, ?, ?, ?)",
                    {tokenId, userKey, expiresAtMs, now});
}

void revokeToken(Session &session, const std::string &tokenId, std::int64_t now)
{
    // The revoked_at IS NULL test keeps the first revocation time; a second call changes nothing.
    session.execute("UPDATE tokens SET revoked_at = ? WHERE jti = ? AND revoked_at IS NULL", {now, tokenId});
}

void revokeUserTokens(Session &session, const std::string &userKey, std::int64_t now, const std::string &keepTokenId)
{
    session.execute("UPDATE tokens SET revoked_at = ? WHERE user_key = ? AND jti <> ? AND revoked_at IS NULL",
                    {now, userKey, keepTokenId});
}

std::optional<Principal> tokenPrincipal(Session &session, const std::string &tokenId, const std::string &subject)
{
    // The token must belong to the subject and its user must still exist, so a token id presented
    // with another user's subject finds no row.
    const auto rows = session.query("SELECT u.id, u.user_id, COALESCE(u.email, ''), t.expires_at FROM tokens t "
                                    "JOIN users u ON u.id = t.user_key "
                                    "WHERE t.jti = ? AND t.user_key = ? AND t.revoked_at IS NULL",
                                    {tokenId, subject});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto &row = rows.front();
    // The expiry handed on is the stored one, in milliseconds.
    return Principal{row.text(0), row.text(1), row.text(2), tokenId, row.integer(3)};
}

bool isVerifiedDevice(Session &session, const std::string &userKey, const std::string &deviceHash)
{
    return !session
                .query("SELECT 1 FROM devices WHERE user_key = ? AND device_hash = ? AND verified_at IS NOT NULL",
                       {userKey, deviceHash})
                .empty();
}

void markDeviceSeen(Session &session, const std::string &userKey, const std::string &deviceHash,
                    const std::string &label, bool verified, std::int64_t now)
{
    // A false verified passes 0, which NULLIF turns into NULL; on conflict COALESCE keeps an
    // earlier verification, so passing false never un-verifies a device, while label and
    // last_seen_at are refreshed and created_at is kept.
    session.execute(
        "INSERT INTO devices (user_key, device_hash, label, verified_at, last_seen_at, created_at) "
        "VALUES (?, ?, ?, NULLIF(CAST(? AS BIGINT), 0), ?, ?) ON CONFLICT (user_key, device_hash) DO UPDATE SET "
        "label = excluded.label, last_seen_at = excluded.last_seen_at, "
        "verified_at = COALESCE(devices.verified_at, excluded.verified_at)",
        {userKey, deviceHash, label, verified ? now : std::int64_t{0}, now, now});
}

void changeEmail(Session &session, const std::string &userKey, const std::string &email, std::int64_t now)
{
    const auto key = lowerCase(email);
    const auto current = session.query("SELECT COALESCE(email_key, '') FROM users WHERE id = ?", {userKey});
    // An unknown user or an unchanged lowercase e-mail returns at once, so pending codes survive.
    if (current.empty() || current.front().text(0) == key) {
        return;
    }
    // Clearing the e-mail skips the taken check and stores NULL.
    if (!key.empty() && emailTaken(session, key)) {
        throw ApiError::conflict("An account with that email already exists");
    }
    session.execute("UPDATE users SET email = NULLIF(?, ''), email_key = NULLIF(?, ''), email_verified_at = NULL, "
                    "updated_at = ? WHERE id = ?",
                    {email, key, now, userKey});
    // Unused codes are deleted, so a code mailed to the old address can no longer be consumed.
    session.execute("DELETE FROM one_time_codes WHERE user_key = ? AND used_at IS NULL", {userKey});
}

void markEmailProven(Session &session, const std::string &userKey, std::int64_t now)
{
    session.execute("UPDATE users SET email_verified_at = ? WHERE id = ?", {now, userKey});
}

std::string deviceHash(const std::string &deviceKey, const std::string &userKey, const std::string &deviceId)
{
    // A newline joins user key and device id before hashing with the device key.
    return keyedHash(deviceKey, userKey + "\n" + deviceId);
}

QJsonArray trustedDevices(Session &session, const std::string &userKey, const std::string &currentHash)
{
    QJsonArray list;
    for (const auto &row : session.query("SELECT device_hash, label, created_at FROM devices "
                                         "WHERE user_key = ? AND verified_at IS NOT NULL ORDER BY created_at",
                                         {userKey})) {
        // current is true for the row whose stored hash equals currentHash; addedAt is created_at
        // as ISO time.
        list.append(QJsonObject{{"id", qs(row.text(0))},
                                {"label", qs(row.text(1))},
                                {"current", row.text(0) == currentHash},
                                {"addedAt", qs(isoTime(row.integer(2)))}});
    }
    return list;
}

bool forgetDevice(Session &session, const std::string &userKey, const std::string &deviceHash)
{
    // True only when exactly one row was deleted; an unknown hash gives false.
    return session.execute("DELETE FROM devices WHERE user_key = ? AND device_hash = ?", {userKey, deviceHash}) == 1;
}

} // namespace tamarel::server::auth
