/*
 * HTTP handlers for the signed-in account's profile and trusted devices. Each loads the account
 * afresh by the request's user key and answers 401 when it is gone. A login e-mail change runs
 * through two calls. updateProfile checks the current password under the throttle and mails a code
 * bound to the new address. confirmEmail spends that code, sets and proves the address, and queues
 * a notice to the old one; mail is dispatched only after its write returns.
 */
#include "server/auth/ProfileHandlers.h"

#include "server/auth/Accounts.h"
#include "server/auth/Attempts.h"
#include "server/auth/CodeMail.h"
#include "server/auth/Credentials.h"
#include "server/auth/FieldRefusal.h"
#include "server/auth/OneTimeCodes.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/TokenSigner.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/core/Services.h"
#include "server/mail/Mailer.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/store/Database.h"

namespace tamarel::server::auth {

namespace {

QJsonObject profileOf(const UserRecord &user)
{
    return QJsonObject{
        {"_id", qs(user.key)}, {"userId", qs(user.userId)}, {"email", qs(user.email)}, {"name", qs(user.name)}};
}

UserRecord signedInUser(store::Session &session, const net::Context &context)
{
    auto user = findUserByKey(session, context.user().userKey);
    if (!user) {
        throw ApiError::unauthorized();
    }
    return *user;
}

// To the address the account had: a change its owner did not make is seen there.
void queueEmailChangedNotice(net::Context &context, store::Session &session, const UserRecord &user,
                             const std::string &email)
{
    // An empty new address means the login e-mail was removed.
    const auto what = email.empty() ? std::string("was removed") : "was changed to " + email;
    queueAccountNotice(context, session, user.email, "Your Tamarel login email was changed",
                       "Hello " + user.userId + ",\n\nThe login email of your Tamarel account " + what +
                           ". Sign-in codes and password resets no longer come to this address.\n\nIf you did not "
                           "make this change, reset your password and contact your administrator.\n");
}

} // namespace

net::HttpResponse getProfile(net::Context &context)
{
    return net::ok(
        context.services().db.read([&](store::Session &session) { return profileOf(signedInUser(session, context)); }));
}

// A new login e-mail takes the current password and a code sent to the new
// address (confirmEmail); removing it takes the password. The old address is told.
net::HttpResponse updateProfile(net::Context &context)
{
    const auto &body = context.body();
    // A missing field and a blank one both become an empty address, which later means removal.
    const auto email = lowerCase(trimmed(optionalString(body, "email").value_or("")));
    if (!email.empty()) {
        if (const auto problem = emailProblem(email); !problem.empty()) {
            refuseField("email", problem);
        }
    }
    auto &s = context.services();
    const auto user = s.db.read([&](store::Session &session) { return signedInUser(session, context); });
    // The stored address is lowercased for the compare, so resending the current address in
    // another case succeeds without a password or a code. With no stored address and an empty one
    // sent, the call also ends here.
    if (lowerCase(user.email) == email) {
        return net::ok(profileOf(user), "Email updated");
    }
    const auto password = optionalString(body, "currentPassword").value_or("");
    if (password.empty()) {
        refuseLabelled("currentPassword", "is required to change the login email");
    }
    // Uses this account's "signin" throttle keys, so wrong passwords here count in the same
    // windows as any other "signin" try on it.
    const auto attempt = enterAttempt(context, "signin", user, user.userId);
    if (!s.passwords.verify(user.passwordHash, password)) {
        countFailure(context, attempt);
        refuseLabelled("currentPassword", "is wrong");
    }
    countSuccess(context, attempt);
    if (email.empty()) {
        // Mail must be configured even when there is no old address to tell.
        s.mailer.requireConfigured();
        const auto now = s.clock.nowMs();
        const auto changed = s.db.write([&](store::Session &session) {
            changeEmail(session, user.key, email, now);
            if (!user.email.empty()) {
                queueEmailChangedNotice(context, session, user, email);
            }
            return profileOf(signedInUser(session, context));
        });
        s.mailer.dispatch();
        return net::ok(changed, "Email updated");
    }
    // The address is checked against other accounts before a code is spent on it.
    if (s.db.read([&](store::Session &session) { return emailTaken(session, email); })) {
        throw ApiError::conflict("An account with that email already exists");
    }
    // The new address is both the binding and the recipient, so only a code sent to that exact
    // address confirms it.
    sendCode(context, user, CodePurpose::EmailChange, email, email);
    auto pending = profileOf(user);
    pending.insert("pendingEmail", qs(email));
    return net::ok(pending, "We sent a code to " + email + ". Enter it to confirm the new login email.");
}

net::HttpResponse confirmEmail(net::Context &context)
{
    const auto &body = context.body();
    const auto email = lowerCase(trimmed(requiredField(body, "email")));
    const auto code = trimmed(requiredField(body, "otp"));
    auto &s = context.services();
    const auto user = s.db.read([&](store::Session &session) { return signedInUser(session, context); });
    // Code tries use the "code" pair limit of ten, above the five tries a single code allows.
    const auto attempt = enterAttempt(context, "code", user, user.userId);
    const auto now = s.clock.nowMs();
    const OneTimeCodes codes(s.tokens.subkey("one-time-code"));
    std::optional<QJsonObject> changed;
    s.db.write([&](store::Session &session) {
        // A code bound to another address, a wrong code and a spent code all land here alike.
        // Returning rather than throwing lets the write commit the counted try.
        if (codes.consume(session, user.key, CodePurpose::EmailChange, code, email, now) !=
            OneTimeCodes::Check::Accepted) {
            return; // the try is counted; refused once it is committed
        }
        changeEmail(session, user.key, email, now);
        // The code sent to it proves the address.
        markEmailProven(session, user.key, now);
        if (!user.email.empty()) {
            queueEmailChangedNotice(context, session, user, email);
        }
        changed = profileOf(signedInUser(session, context));
    });
    // changed is set only when the code was accepted and the write returned.
    if (!changed) {
        countFailure(context, attempt);
        throw ApiError::badRequest("Invalid or expired code. Please check it or request a new one.");
    }
    countSuccess(context, attempt);
    s.mailer.dispatch();
    return net::ok(*changed, "Email updated");
}

net::HttpResponse listDevices(net::Context &context)
{
    const auto &userKey = context.user().userKey;
    const auto current = context.query("deviceId").value_or("");
    // The query's device id is hashed with the device subkey and the user key before being passed
    // on; with no query, this is the hash of an empty id.
    const auto currentHash = deviceHash(context.services().tokens.subkey("device"), userKey, current);
    return net::ok(context.services().db.read(
        [&](store::Session &session) { return trustedDevices(session, userKey, currentHash); }));
}

net::HttpResponse forgetDevice(net::Context &context)
{
    const auto &userKey = context.user().userKey;
    const auto &id = context.param("id");
    // A false result from the store becomes 404.
    if (!context.services().db.write(
            [&](store::Session &session) { return auth::forgetDevice(session, userKey, id); })) {
        throw ApiError::notFound("Device not found");
    }
    return net::ok(QJsonObject{{"id", qs(id)}}, "Device removed");
}

} // namespace tamarel::server::auth
