#include "server/auth/AccountHandlers.h"

#include "server/auth/Accounts.h"
#include "server/auth/Credentials.h"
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
constexpr std::int64_t kDay = 24 * 60 * kMinute;
constexpr std::int64_t kSessionMs = kDay;
constexpr std::int64_t kRememberedSessionMs = 30 * kDay;

// Failed sign-ins and code checks, per account and per address; codes mailed per account.
// An account gets more code checks than one code has tries, so a dead code is told as such.
constexpr Throttle::Rule kAccountFailures{5, 15 * kMinute};
constexpr Throttle::Rule kAccountCodeFailures{10, 15 * kMinute};
constexpr Throttle::Rule kAddressFailures{20, 15 * kMinute};
constexpr Throttle::Rule kCodesMailed{5, 15 * kMinute};
constexpr Throttle::Rule kSignUps{20, 60 * kMinute};

constexpr const char *kWrongCredentials = "Invalid user ID or password";
constexpr const char *kWrongCode = "Invalid or expired code. Please check it or request a new one.";
constexpr const char *kResetSent = "If that user ID has an email on file, we've sent it a code.";

Services &services(net::Context &context)
{
    return context.services();
}

std::string addressKey(net::Context &context, const char *what)
{
    return std::string(what) + "-address:" + context.request().remoteAddress;
}

std::string accountKey(const char *what, const std::string &login)
{
    return std::string(what) + "-account:" + lowerCase(trimmed(login));
}

Throttle::Rule accountRule(const char *what)
{
    return std::string_view(what) == "code" ? kAccountCodeFailures : kAccountFailures;
}

// Refuses before any work when either the account or the address is over its limit.
void guard(net::Context &context, const char *what, const std::string &login)
{
    auto &throttle = services(context).throttle;
    if (throttle.blocked(accountKey(what, login), accountRule(what)) ||
        throttle.blocked(addressKey(context, what), kAddressFailures)) {
        throw ApiError::tooManyRequests();
    }
}

void countFailure(net::Context &context, const char *what, const std::string &login)
{
    auto &throttle = services(context).throttle;
    throttle.hit(accountKey(what, login), accountRule(what));
    throttle.hit(addressKey(context, what), kAddressFailures);
}

std::string deviceHash(net::Context &context, const std::string &userKey, const std::string &deviceId)
{
    return auth::deviceHash(services(context).tokens.subkey("device"), userKey, deviceId);
}

OneTimeCodes codes(net::Context &context)
{
    return OneTimeCodes(services(context).tokens.subkey("one-time-code"));
}

void mailCode(net::Context &context, const UserRecord &user, const std::string &code, CodePurpose purpose)
{
    const bool signIn = purpose == CodePurpose::SignIn;
    services(context).mailer.send(
        {user.email, signIn ? "Your Tamarel sign-in code" : "Your Tamarel password reset code",
         "Hello " + user.userId + ",\n\n" +
             (signIn ? "Someone is signing in to your Tamarel account from a new device. "
                     : "A password reset was requested for your Tamarel account. ") +
             "Your code is:\n\n    " + code +
             "\n\nIt expires in 10 minutes and works once. If this was not you, ignore this message; your password "
             "stays as it is.\n"});
}

// Counts the mailing against the account; refuses when it has had enough codes lately.
void allowCodeMail(net::Context &context, const UserRecord &user)
{
    auto &throttle = services(context).throttle;
    const auto key = "code-mail-account:" + user.key;
    if (throttle.blocked(key, kCodesMailed)) {
        throw ApiError::tooManyRequests("Too many codes requested. Please wait a few minutes and try again.");
    }
    throttle.hit(key, kCodesMailed);
}

QJsonObject userJson(const UserRecord &user, const QJsonArray &organizations)
{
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
    const auto expiresAt = now + (rememberMe ? kRememberedSessionMs : kSessionMs);
    const auto tokenId = randomId();
    const auto label = std::string(context.request().header("user-agent")).substr(0, 200);
    const auto organizations = s.db.write([&](store::Session &session) {
        recordToken(session, tokenId, user.key, expiresAt, now);
        markDeviceSeen(session, user.key, device, label, verifiedDevice, now);
        return orgs::organizationsOf(session, user.key);
    });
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
    const auto userId = trimmed(requiredString(body, "userId"));
    const auto email = lowerCase(trimmed(requiredString(body, "email")));
    const auto password = requiredString(body, "password");
    if (const auto problem = userIdProblem(userId); !problem.empty()) {
        throw ApiError::invalidField("userId", problem);
    }
    if (const auto problem = emailProblem(email); !problem.empty()) {
        throw ApiError::invalidField("email", problem);
    }
    if (const auto problem = passwordProblem(password); !problem.empty()) {
        throw ApiError::invalidField("password", problem);
    }
    auto &s = services(context);
    const auto key = addressKey(context, "signup");
    if (s.throttle.blocked(key, kSignUps)) {
        throw ApiError::tooManyRequests();
    }
    s.throttle.hit(key, kSignUps);

    const UserRecord user{randomId(), userId, email, {}, s.passwords.hash(password)};
    const auto now = s.clock.nowMs();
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
    const auto login = trimmed(requiredString(body, "userId"));
    const auto password = requiredString(body, "password");
    const auto rememberMe = optionalBool(body, "rememberMe", false);
    const auto deviceId = optionalString(body, "deviceId").value_or("");
    guard(context, "signin", login);

    auto &s = services(context);
    const auto user = s.db.read([&](store::Session &session) { return findUserByLogin(session, login); });
    const bool passwordOk =
        user ? s.passwords.verify(user->passwordHash, password) : (s.passwords.burn(password), false);
    if (!passwordOk) {
        countFailure(context, "signin", login);
        throw ApiError::unauthorized(kWrongCredentials);
    }
    s.throttle.clear(accountKey("signin", login));

    const auto device = deviceHash(context, user->key, deviceId);
    const bool trusted = isTrustableDevice(deviceId) && s.db.read([&](store::Session &session) {
        return isVerifiedDevice(session, user->key, device);
    });
    if (!s.config.otp || trusted) {
        return openSession(context, *user, rememberMe, device, false);
    }
    if (user->email.empty()) {
        throw ApiError::unprocessable("This account has no email for a sign-in code. Ask an administrator for help.");
    }
    allowCodeMail(context, *user);
    const auto now = s.clock.nowMs();
    const auto code = s.db.write([&](store::Session &session) {
        return codes(context).issue(session, user->key, CodePurpose::SignIn, device, now);
    });
    mailCode(context, *user, code, CodePurpose::SignIn);
    return net::json(200, QJsonObject{{"otpRequired", true},
                                      {"userId", qs(user->userId)},
                                      {"email", qs(user->email)},
                                      {"message", "Verification code sent"}});
}

net::HttpResponse verifyOtp(net::Context &context)
{
    const auto &body = context.body();
    const auto login = trimmed(requiredString(body, "userId"));
    const auto code = trimmed(requiredString(body, "otp"));
    const auto rememberMe = optionalBool(body, "rememberMe", false);
    const auto deviceId = optionalString(body, "deviceId").value_or("");
    guard(context, "code", login);

    auto &s = services(context);
    const auto now = s.clock.nowMs();
    std::string device;
    const auto [user, check] = s.db.write([&](store::Session &session) {
        auto found = findUserByLogin(session, login);
        if (!found) {
            return std::pair{found, OneTimeCodes::Check::Missing};
        }
        device = deviceHash(context, found->key, deviceId);
        const auto outcome = codes(context).consume(session, found->key, CodePurpose::SignIn, code, device, now);
        if (outcome == OneTimeCodes::Check::Accepted) {
            markEmailProven(session, found->key, now);
        }
        return std::pair{found, outcome};
    });
    if (check != OneTimeCodes::Check::Accepted) {
        countFailure(context, "code", login);
        throw ApiError::badRequest(check == OneTimeCodes::Check::Expired
                                       ? "This code has expired. Sign in again to get a new one."
                                       : kWrongCode);
    }
    s.throttle.clear(accountKey("code", login));
    return openSession(context, *user, rememberMe, device, isTrustableDevice(deviceId));
}

net::HttpResponse resendOtp(net::Context &context)
{
    const auto &body = context.body();
    const auto login = trimmed(requiredString(body, "userId"));
    const auto deviceId = optionalString(body, "deviceId").value_or("");
    guard(context, "code", login);

    auto &s = services(context);
    const auto now = s.clock.nowMs();
    const auto user = s.db.read([&](store::Session &session) { return findUserByLogin(session, login); });
    // Only a sign-in that passed its password and waits for a code gets a new one.
    if (user && !user->email.empty()) {
        const auto device = deviceHash(context, user->key, deviceId);
        if (s.db.read([&](store::Session &session) {
                return codes(context).pending(session, user->key, CodePurpose::SignIn, device, now);
            })) {
            allowCodeMail(context, *user);
            const auto code = s.db.write([&](store::Session &session) {
                return codes(context).issue(session, user->key, CodePurpose::SignIn, device, now);
            });
            mailCode(context, *user, code, CodePurpose::SignIn);
        }
    }
    return net::json(200, QJsonObject{{"message", "If a sign-in is waiting for a code, a new code has been sent."}});
}

net::HttpResponse forgotPassword(net::Context &context)
{
    const auto login = trimmed(requiredString(context.body(), "userId"));
    guard(context, "reset", login);
    // Every request counts, so that probing many ids from one address is slowed too.
    countFailure(context, "reset", login);

    auto &s = services(context);
    const auto now = s.clock.nowMs();
    const auto user = s.db.read([&](store::Session &session) { return findUserByLogin(session, login); });
    if (user && !user->email.empty()) {
        const auto code = s.db.write([&](store::Session &session) {
            return codes(context).issue(session, user->key, CodePurpose::PasswordReset, {}, now);
        });
        mailCode(context, *user, code, CodePurpose::PasswordReset);
    }
    return net::json(200, QJsonObject{{"message", kResetSent}});
}

net::HttpResponse resetPassword(net::Context &context)
{
    const auto &body = context.body();
    const auto login = trimmed(requiredString(body, "userId"));
    const auto code = trimmed(requiredString(body, "otp"));
    const auto newPassword = requiredString(body, "newPassword");
    if (const auto problem = passwordProblem(newPassword); !problem.empty()) {
        throw ApiError::invalidField("newPassword", problem);
    }
    guard(context, "code", login);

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
        countFailure(context, "code", login);
        throw ApiError::badRequest(kWrongCode);
    }
    const auto hash = s.passwords.hash(newPassword);
    const auto userKey = user->key;
    s.db.write([&](store::Session &session) {
        setPasswordHash(session, userKey, hash, now);
        revokeUserTokens(session, userKey, now);
    });
    s.hub.dropUser(userKey);
    return net::json(200, QJsonObject{{"message", "Password reset — sign in with your new password"}});
}

net::HttpResponse signOut(net::Context &context)
{
    auto &s = services(context);
    const auto &user = context.user();
    s.db.write([&](store::Session &session) { revokeToken(session, user.tokenId, s.clock.nowMs()); });
    s.hub.dropToken(user.tokenId);
    return net::json(200, QJsonObject{{"message", "Signed out"}});
}

net::HttpResponse changePassword(net::Context &context)
{
    const auto &body = context.body();
    const auto current = requiredString(body, "currentPassword");
    const auto newPassword = requiredString(body, "newPassword");
    if (const auto problem = passwordProblem(newPassword); !problem.empty()) {
        throw ApiError::invalidField("newPassword", problem);
    }
    auto &s = services(context);
    const auto &principal = context.user();
    guard(context, "signin", principal.userId);
    const auto user = s.db.read([&](store::Session &session) { return findUserByKey(session, principal.userKey); });
    if (!user || !s.passwords.verify(user->passwordHash, current)) {
        countFailure(context, "signin", principal.userId);
        throw ApiError::invalidField("currentPassword", "is not your current password");
    }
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
