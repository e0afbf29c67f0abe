/*
 * Request handlers for the account calls, each reading its JSON body, checking fields and working
 * through the shared services: database, clock, token signer, throttle, mailer, password hasher
 * and connection hub. Every credential check is wrapped in an attempt: enterAttempt comes before
 * the check, then countFailure or countSuccess after it. Sign-in checks the password, then either
 * opens a session at once or mails a one-time code bound to the device hash, which verifyOtp later
 * consumes before opening the session. Password resets and changes first rewrite the hash and
 * revoke tokens in one write, then drop the user's live connections from the hub.
 */
#include "server/auth/AccountHandlers.h"

#include "server/auth/Accounts.h"
#include "server/auth/Attempts.h"
#include "server/auth/CodeMail.h"
#include "server/auth/Credentials.h"
#include "server/auth/FieldRefusal.h"
#include "server/auth/OneTimeCodes.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/Throttle.h"
#include "server/auth/TokenSigner.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/mail/Mailer.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Memberships.h"
#include "server/store/Database.h"

namespace tamarel::server::auth {

namespace {

constexpr std::int64_t kMinute = 60 * 1000;
// One day is 86,400,000 ms; a remembered session lasts 30 days, 2,592,000,000 ms.
constexpr std::int64_t kDay = 24 * 60 * kMinute;
constexpr std::int64_t kSessionMs = kDay;
constexpr std::int64_t kRememberedSessionMs = 30 * kDay;

// Twenty and one hour (3,600,000 ms), applied per remote address in signUp.
constexpr Throttle::Rule kSignUps{20, 60 * kMinute};

// An unknown login and a wrong password both get this message, so the answer does not show which
// one failed.
constexpr const char *kWrongCredentials = "Invalid user ID or password";
constexpr const char *kWrongCode = "Invalid or expired code. Please check it or request a new one.";
// Sent whether or not the account exists or has an e-mail.
constexpr const char *kResetSent = "If that user ID has an email on file, we've sent it a code.";

Services &services(net::Context &context)
{
    return context.services();
}

std::optional<UserRecord> userByLogin(net::Context &context, const std::string &login)
{
    return services(context).db.read([&](store::Session &session) { return findUserByLogin(session, login); });
}

// Keyed with the signer's "device" subkey and the user key, so the same device id gives a
// different stored hash for each account.
std::string deviceHash(net::Context &context, const std::string &userKey, const std::string &deviceId)
{
    return auth::deviceHash(services(context).tokens.subkey("device"), userKey, deviceId);
}

OneTimeCodes codes(net::Context &context)
{
    // Built anew on each call from the "one-time-code" subkey.
    return OneTimeCodes(services(context).tokens.subkey("one-time-code"));
}

QJsonObject userJson(const UserRecord &user, const QJsonArray &organizations)
{
    // With no organizations, orgId and companyName come out as empty strings, since a missing
    // value converts to an empty string.
    const auto first = organizations.isEmpty() ? QJsonObject{} : organizations.first().toObject();
    return QJsonObject{{"_id", qs(user.key)},
                       {"userId", qs(user.userId)},
                       {"email", qs(user.email)},
                       {"name", qs(user.name)},
                       {"orgId", first.value("_id").toString()},
                       {"companyName", first.value("name").toString()}};
}

// A new token for every sign-in; the device is remembered, and trusted once a code verified it.
net::HttpResponse openSession(net::Context &context, const UserRecord &user, bool rememberMe, const std::string &device,
                              bool verifiedDevice)
{
    auto &s = services(context);
    const auto now = s.clock.nowMs();
    // Expiry comes from the remember-me choice: one day, or 30 days with rememberMe.
    const auto expiresAt = now + (rememberMe ? kRememberedSessionMs : kSessionMs);
    const auto tokenId = randomId();
    // The user agent is cut to 200 characters; a shorter or absent header is kept as is.
    const auto label = std::string(context.request().header("user-agent")).substr(0, 200);
    // The token row, the device row and the organization list are written and read in one
    // transaction, and the row exists before the token is signed and handed out.
    const auto organizations = s.db.write([&](store::Session &session) {
        recordToken(session, tokenId, user.key, expiresAt, now);
        markDeviceSeen(session, user.key, device, label, verifiedDevice, now);
        return orgs::organizationsOf(session, user.key);
    });
    // Times are signed in seconds; AccessGate multiplies the expiry back to milliseconds.
    const auto token = s.tokens.sign({user.key, tokenId, now / 1000, expiresAt / 1000});
    return net::json(200, QJsonObject{{"token", qs(token)},
                                      {"data", userJson(user, organizations)},
                                      {"organizations", organizations},
                                      {"message", "Signed in successfully"}});
}

} // namespace

net::HttpResponse signUp(net::Context &context)
{
    const auto &body = context.body();
    // User id and e-mail are trimmed, and the e-mail also lowercased; the password is taken
    // exactly as sent.
    const auto userId = trimmed(requiredField(body, "userId"));
    const auto email = lowerCase(trimmed(requiredField(body, "email")));
    const auto password = requiredField(body, "password");
    if (const auto problem = userIdProblem(userId); !problem.empty()) {
        refuseField("userId", problem);
    }
    if (const auto problem = emailProblem(email); !problem.empty()) {
        refuseField("email", problem);
    }
    if (const auto problem = passwordProblem(password); !problem.empty()) {
        refuseField("password", problem);
    }
    auto &s = services(context);
    // The throttle is checked only after all fields pass, so malformed sign-ups do not use up the
    // address's allowance.
    if (!s.throttle.admit("signup-address:" + context.request().remoteAddress, kSignUps)) {
        throw ApiError::tooManyRequests();
    }

    // The password is hashed before the write starts; the name is left empty.
    const UserRecord user{randomId(), userId, email, {}, s.passwords.hash(password)};
    const auto now = s.clock.nowMs();
    // Both conflict checks and the insert share one write, and a conflict throws out of it before
    // anything is inserted.
    s.db.write([&](store::Session &session) {
        if (userIdTaken(session, userId)) {
            throw ApiError::conflict("That user ID is already taken");
        }
        if (emailTaken(session, email)) {
            throw ApiError::conflict("An account with that email already exists");
        }
        insertUser(session, user, now);
    });
    return net::created(QJsonObject{{"userId", qs(userId)}, {"email", qs(email)}}, "Account created");
}

net::HttpResponse signIn(net::Context &context)
{
    const auto &body = context.body();
    const auto login = trimmed(requiredField(body, "userId"));
    const auto password = requiredField(body, "password");
    const auto rememberMe = optionalBool(body, "rememberMe", false);
    const auto deviceId = optionalString(body, "deviceId").value_or("");

    auto &s = services(context);
    const auto user = userByLogin(context, login);
    // The attempt is entered before the password is checked, whether or not the login is known.
    const auto attempt = enterAttempt(context, "signin", user, login);
    const bool passwordOk =
        user ? s.passwords.verify(user->passwordHash, password) : (s.passwords.burn(password), false);
    if (!passwordOk) {
        countFailure(context, attempt);
        throw ApiError::unauthorized(kWrongCredentials);
    }
    countSuccess(context, attempt);

    const auto device = deviceHash(context, user->key, deviceId);
    // isTrustableDevice is checked first, so an untrustable device id never reaches the database.
    const bool trusted = isTrustableDevice(deviceId) && s.db.read([&](store::Session &session) {
        return isVerifiedDevice(session, user->key, device);
    });
    // With one-time codes off in config, every correct password opens a session, and the device is
    // recorded as seen but not newly verified.
    if (!s.config.otp || trusted) {
        return openSession(context, *user, rememberMe, device, false);
    }
    if (user->email.empty()) {
        throw ApiError::unprocessable("This account has no email for a sign-in code. Ask an administrator for help.");
    }
    // The code is bound to this device hash, so verifyOtp must be called with the same deviceId to
    // consume it.
    sendCode(context, *user, CodePurpose::SignIn, device, user->email);
    return net::json(200, QJsonObject{{"otpRequired", true},
                                      {"userId", qs(user->userId)},
                                      {"email", qs(user->email)},
                                      {"message", "Verification code sent"}});
}

net::HttpResponse verifyOtp(net::Context &context)
{
    const auto &body = context.body();
    const auto login = trimmed(requiredField(body, "userId"));
    const auto code = trimmed(requiredField(body, "otp"));
    const auto rememberMe = optionalBool(body, "rememberMe", false);
    const auto deviceId = optionalString(body, "deviceId").value_or("");
    // The attempt is entered from a separate read before the consuming write.
    const auto attempt = enterAttempt(context, "code", userByLogin(context, login), login);

    auto &s = services(context);
    const auto now = s.clock.nowMs();
    std::string device;
    // device is filled inside the write through the reference capture and stays empty when the
    // login is unknown.
    const auto [user, check] = s.db.write([&](store::Session &session) {
        auto found = findUserByLogin(session, login);
        if (!found) {
            return std::pair{found, OneTimeCodes::Check::Missing};
        }
        device = deviceHash(context, found->key, deviceId);
        // Consuming the code and proving the e-mail happen in the same write, so the e-mail is
        // marked only for an accepted code.
        const auto outcome = codes(context).consume(session, found->key, CodePurpose::SignIn, code, device, now);
        if (outcome == OneTimeCodes::Check::Accepted) {
            markEmailProven(session, found->key, now);
        }
        return std::pair{found, outcome};
    });
    if (check != OneTimeCodes::Check::Accepted) {
        countFailure(context, attempt);
        // Only an expired code gets its own message; missing and wrong codes share kWrongCode.
        throw ApiError::badRequest(check == OneTimeCodes::Check::Expired
                                       ? "This code has expired. Sign in again to get a new one."
                                       : kWrongCode);
    }
    countSuccess(context, attempt);
    // The device becomes verified only when its id is trustable; otherwise the session opens
    // without remembering it as trusted.
    return openSession(context, *user, rememberMe, device, isTrustableDevice(deviceId));
}

net::HttpResponse resendOtp(net::Context &context)
{
    const auto &body = context.body();
    const auto login = trimmed(requiredField(body, "userId"));
    const auto deviceId = optionalString(body, "deviceId").value_or("");
    const auto user = userByLogin(context, login);
    // The attempt is entered but never counted here, and the reply is the same whatever the
    // outcome.
    enterAttempt(context, "code", user, login);

    auto &s = services(context);
    const auto now = s.clock.nowMs();
    // Only a sign-in that passed its password and waits for a code gets a new one.
    if (user && !user->email.empty()) {
        const auto device = deviceHash(context, user->key, deviceId);
        if (s.db.read([&](store::Session &session) {
                // A new code goes out only while an unconsumed sign-in code for this user and
                // device is pending.
                return codes(context).pending(session, user->key, CodePurpose::SignIn, device, now);
            })) {
            sendCode(context, *user, CodePurpose::SignIn, device, user->email);
        }
    }
    return net::json(200, QJsonObject{{"message", "If a sign-in is waiting for a code, a new code has been sent."}});
}

net::HttpResponse forgotPassword(net::Context &context)
{
    const auto login = trimmed(requiredField(context.body(), "userId"));
    // Told before any account is looked at, so that the answer says nothing of one.
    services(context).mailer.requireConfigured();
    const auto user = userByLogin(context, login);
    // Every request counts, so that probing many ids from one address is slowed too.
    countFailure(context, enterAttempt(context, "reset", user, login));

    if (user && !user->email.empty()) {
        // Reset codes carry an empty device, which resetPassword passes again when consuming.
        sendCode(context, *user, CodePurpose::PasswordReset, {}, user->email);
    }
    return net::json(200, QJsonObject{{"message", kResetSent}});
}

net::HttpResponse resetPassword(net::Context &context)
{
    const auto &body = context.body();
    const auto login = trimmed(requiredField(body, "userId"));
    const auto code = trimmed(requiredField(body, "otp"));
    const auto newPassword = requiredField(body, "newPassword");
    // The new password is checked before any attempt is entered, so a weak password is refused
    // without counting.
    if (const auto problem = passwordProblem(newPassword); !problem.empty()) {
        refuseField("newPassword", problem);
    }
    const auto attempt = enterAttempt(context, "code", userByLogin(context, login), login);

    auto &s = services(context);
    const auto now = s.clock.nowMs();
    const auto [user, check] = s.db.write([&](store::Session &session) {
        auto found = findUserByLogin(session, login);
        if (!found) {
            return std::pair{found, OneTimeCodes::Check::Missing};
        }
        return std::pair{found, codes(context).consume(session, found->key, CodePurpose::PasswordReset, code, {}, now)};
    });
    if (check != OneTimeCodes::Check::Accepted) {
        countFailure(context, attempt);
        throw ApiError::badRequest(kWrongCode);
    }
    countSuccess(context, attempt);
    // The hash is made outside the write, and it is stored together with revoking every token,
    // none kept.
    const auto hash = s.passwords.hash(newPassword);
    const auto userKey = user->key;
    s.db.write([&](store::Session &session) {
        setPasswordHash(session, userKey, hash, now);
        revokeUserTokens(session, userKey, now);
    });
    // Revoking rows does not close open connections, so the hub drops them after the write.
    s.hub.dropUser(userKey);
    return net::json(200, QJsonObject{{"message", "Password reset — sign in with your new password"}});
}

net::HttpResponse signOut(net::Context &context)
{
    auto &s = services(context);
    const auto &user = context.user();
    // The current token is revoked, then its live connection is dropped.
    s.db.write([&](store::Session &session) { revokeToken(session, user.tokenId, s.clock.nowMs()); });
    s.hub.dropToken(user.tokenId);
    return net::json(200, QJsonObject{{"message", "Signed out"}});
}

net::HttpResponse changePassword(net::Context &context)
{
    const auto &body = context.body();
    const auto current = requiredField(body, "currentPassword");
    const auto newPassword = requiredField(body, "newPassword");
    if (const auto problem = passwordProblem(newPassword); !problem.empty()) {
        refuseField("newPassword", problem);
    }
    auto &s = services(context);
    const auto &principal = context.user();
    const auto user = s.db.read([&](store::Session &session) { return findUserByKey(session, principal.userKey); });
    // Counted under the same "signin" kind as sign-in, keyed by the principal's login id.
    const auto attempt = enterAttempt(context, "signin", user, principal.userId);
    if (!user || !s.passwords.verify(user->passwordHash, current)) {
        countFailure(context, attempt);
        refuseLabelled("currentPassword", "is wrong");
    }
    countSuccess(context, attempt);
    // Hashed only after the current password was verified.
    const auto hash = s.passwords.hash(newPassword);
    const auto now = s.clock.nowMs();
    // Every other session ends; the one that changed the password goes on.
    s.db.write([&](store::Session &session) {
        setPasswordHash(session, user->key, hash, now);
        revokeUserTokens(session, user->key, now, principal.tokenId);
    });
    s.hub.dropUser(user->key);
    return net::json(200, QJsonObject{{"message", "Password changed"}});
}

} // namespace tamarel::server::auth
