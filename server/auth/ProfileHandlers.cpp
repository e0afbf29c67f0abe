#include "server/auth/ProfileHandlers.h"

#include "server/auth/Accounts.h"
#include "server/auth/Credentials.h"
#include "server/auth/TokenSigner.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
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

} // namespace

net::HttpResponse getProfile(net::Context &context)
{
    return net::ok(
        context.services().db.read([&](store::Session &session) { return profileOf(signedInUser(session, context)); }));
}

net::HttpResponse updateProfile(net::Context &context)
{
    const auto email = lowerCase(trimmed(optionalString(context.body(), "email").value_or("")));
    if (!email.empty()) {
        if (const auto problem = emailProblem(email); !problem.empty()) {
            throw ApiError::invalidField("email", problem);
        }
    }
    const auto now = context.services().clock.nowMs();
    return net::ok(context.services().db.write([&](store::Session &session) {
        changeEmail(session, context.user().userKey, email, now);
        return profileOf(signedInUser(session, context));
    }),
                   "Email updated");
}

net::HttpResponse listDevices(net::Context &context)
{
    const auto &userKey = context.user().userKey;
    const auto current = context.query("deviceId").value_or("");
    const auto currentHash = deviceHash(context.services().tokens.subkey("device"), userKey, current);
    return net::ok(context.services().db.read(
        [&](store::Session &session) { return trustedDevices(session, userKey, currentHash); }));
}

net::HttpResponse forgetDevice(net::Context &context)
{
    const auto &userKey = context.user().userKey;
    const auto &id = context.param("id");
    if (!context.services().db.write(
            [&](store::Session &session) { return auth::forgetDevice(session, userKey, id); })) {
        throw ApiError::notFound("Device not found");
    }
    return net::ok(QJsonObject{{"id", qs(id)}}, "Device removed");
}

} // namespace tamarel::server::auth
