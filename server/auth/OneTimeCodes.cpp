/*
 * Stores each code only as a keyed hash in one_time_codes, with its binding kept in the
 * device_hash column. issue retires the live code of the same user and purpose before inserting
 * the new one. consume finds the newest unused code, spends one of its tries, compares, then takes
 * it. pending asks whether a live code with that binding and tries left exists.
 */
#include "server/auth/OneTimeCodes.h"

#include "server/core/Encoding.h"

#include <sodium.h>

namespace tamarel::server::auth {

namespace {

std::string purposeName(CodePurpose purpose)
{
    switch (purpose) {
    case CodePurpose::SignIn:
        return "signin";
    case CodePurpose::PasswordReset:
        return "reset";
    case CodePurpose::EmailChange:
        return "email";
    }
    return "unknown";
}

} // namespace

std::string OneTimeCodes::codeHash(const std::string &userKey, CodePurpose purpose, const std::string &code) const
{
    // User key and purpose are hashed with the code, so the same six digits for another account or
    // purpose give a different hash.
    return keyedHash(hashKey_, userKey + "\n" + purposeName(purpose) + "\n" + code);
}

std::string OneTimeCodes::issue(store::Session &session, const std::string &userKey, CodePurpose purpose,
                                const std::string &bound, std::int64_t now) const
{
    // Setting used_at on older unused codes is what keeps one live code per user and purpose;
    // consume then never picks them.
    session.execute("UPDATE one_time_codes SET used_at = ? WHERE user_key = ? AND purpose = ? AND used_at IS NULL",
                    {now, userKey, purposeName(purpose)});
    const auto code = randomDigits(6);
    session.execute("INSERT INTO one_time_codes (id, user_key, purpose, code_hash, device_hash, attempts, expires_at, "
                    "created_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?)",
                    {randomId(), userKey, purposeName(purpose), codeHash(userKey, purpose, code), bound,
                     now + kCodeLifetimeMs, now});
    return code;
}

OneTimeCodes::Check OneTimeCodes::consume(store::Session &session, const std::string &userKey, CodePurpose purpose,
                                          const std::string &code, const std::string &bound, std::int64_t now) const
{
    const auto rows = session.query("SELECT id, code_hash, device_hash, expires_at FROM one_time_codes "
                                    "WHERE user_key = ? AND purpose = ? AND used_at IS NULL "
                                    "ORDER BY created_at DESC LIMIT 1",
                                    {userKey, purposeName(purpose)});
    if (rows.empty()) {
        return Check::Missing;
    }
    const auto &row = rows.front();
    const auto &id = row.text(0);
    // Expiry is tested before a try is spent, so an expired code answers Expired without its count
    // rising.
    if (row.integer(3) <= now) {
        return Check::Expired;
    }
    // The try is taken from the code's five before it is compared.
    if (session.execute("UPDATE one_time_codes SET attempts = attempts + 1 "
                        "WHERE id = ? AND used_at IS NULL AND attempts < ?",
                        {id, std::int64_t{kCodeAttempts}}) != 1) {
        // No row changed means the tries are spent or a racing call took the code. With attempts
        // at 4 the update lifts it to 5 and the code is compared; the next try changes nothing and
        // reads as Missing.
        return Check::Missing;
    }
    const auto &expected = row.text(1);
    const auto given = codeHash(userKey, purpose, code);
    const bool sameBinding = row.text(2) == bound;
    if (!sameBinding || expected.size() != given.size() ||
        sodium_memcmp(expected.data(), given.data(), given.size()) != 0) {
        return Check::Wrong;
    }
    if (session.execute("UPDATE one_time_codes SET used_at = ? WHERE id = ? AND used_at IS NULL", {now, id}) != 1) {
        return Check::Missing;
    }
    return Check::Accepted;
}

bool OneTimeCodes::pending(store::Session &session, const std::string &userKey, CodePurpose purpose,
                           const std::string &bound, std::int64_t now) const
{
    return !session
                .query("SELECT 1 FROM one_time_codes WHERE user_key = ? AND purpose = ? AND device_hash = ? "
                       "AND used_at IS NULL AND expires_at > ? AND attempts < ?",
                       {userKey, purposeName(purpose), bound, now, std::int64_t{kCodeAttempts}})
                .empty();
}

} // namespace tamarel::server::auth
