/*
 * Server tests for account flows: token format and lifetime, sign-in by email, sign-out, password
 * change and reset, sign-up refusals, throttling, and, with one-time codes on, the code step and
 * device trust. The `Accounts` fixture builds its TestServer in SetUp, asking the virtual `otp`
 * whether codes are on; `OneTimeCodes` overrides it to true and adds helpers that request and
 * verify codes. `UntrustedDevices` and `DeviceTrust` build their own SQLite server with codes on.
 * Time is moved through the server clock in milliseconds, and mailed codes are collected with
 * `takeCodes`.
 */
#include "support/TestServer.h"

#include <QByteArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;

// One minute in milliseconds, the unit of the server clock.
constexpr std::int64_t kMinute = 60 * 1000;
constexpr const char *kDevice = "device-3f1c2a9b7d5e4f60";

// Sign-in body for an account; the device id defaults to `kDevice` so a device verified in one
// call is the same one signing in later.
QJsonObject credentials(const Account &account, const std::string &deviceId = kDevice)
{
    return {{"userId", QString::fromStdString(account.userId)},
            {"password", QString::fromStdString(account.password)},
            {"deviceId", QString::fromStdString(deviceId)}};
}

// Body for `verify-otp`; the device id must match the one that asked for the code.
QJsonObject codeFor(const Account &account, const std::string &code, const std::string &deviceId = kDevice)
{
    return {{"userId", QString::fromStdString(account.userId)},
            {"otp", QString::fromStdString(code)},
            {"deviceId", QString::fromStdString(deviceId)}};
}

std::string tokenOf(const Reply &reply)
{
    return reply.json.value("token").toString().toStdString();
}

class Accounts : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres && postgresUrl().empty()) {
            GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
        }
        // `otp()` is virtual and called in SetUp, after the fixture is fully constructed, so a
        // subclass override such as the one in `OneTimeCodes` takes effect; called from a
        // constructor, it would not.
        server = std::make_unique<TestServer>(GetParam(), otp());
    }
    virtual bool otp() const { return false; }

    Reply signIn(const QJsonObject &body) { return server->client().send("POST", "/api/auth/signin", body); }
    int organizationsStatus(const std::string &token)
    {
        return server->client().send("GET", "/api/organizations", std::string(), bearer(token)).status;
    }

    std::unique_ptr<TestServer> server;
};

TEST_P(Accounts, TokenPayloadIsStandardBase64JsonWithExpiry)
{
    const auto account = server->signUp();
    const auto reply = signIn(credentials(account));
    ASSERT_EQ(reply.status, 200) << reply.body;
    // A token has three dot-separated parts; the middle one must decode with the standard base64
    // alphabet, since the abort flag makes any other character fail the decode.
    const auto token = QByteArray::fromStdString(tokenOf(reply));
    const auto parts = token.split('.');
    ASSERT_EQ(parts.size(), 3);
    const auto decoded = QByteArray::fromBase64Encoding(parts[1], QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(decoded) << "the client decodes with the standard alphabet";
    const auto payload = QJsonDocument::fromJson(*decoded).object();
    // `exp` is in seconds and is scaled to ms: a sign-in at 1,000,000 ms gives `exp` 87,400, since
    // 1,000,000 + 86,400,000 = 87,400,000 ms, which is 24 hours after sign-in.
    EXPECT_EQ(static_cast<std::int64_t>(payload.value("exp").toDouble()) * 1000,
              server->clock().nowMs() + 24 * 60 * kMinute);
    EXPECT_EQ(reply.json.value("data").toObject().value("userId").toString().toStdString(), account.userId);
    EXPECT_TRUE(reply.json.value("organizations").isArray());
}

TEST_P(Accounts, SignInByEmailInAnyLetterCase)
{
    const auto account = server->signUp();
    auto body = credentials(account);
    // The email is upper-cased and still signs in, so emails are matched without regard to letter
    // case.
    body["userId"] = QString::fromStdString(account.email).toUpper();
    EXPECT_EQ(signIn(body).status, 200);
}

TEST_P(Accounts, EverySignInGetsItsOwnToken)
{
    const auto account = server->signUp();
    EXPECT_NE(tokenOf(signIn(credentials(account))), tokenOf(signIn(credentials(account))));
}

TEST_P(Accounts, ExpiredTokenIsRefused)
{
    const auto account = server->signUpAndIn();
    EXPECT_EQ(organizationsStatus(account.token), 200);
    // At exactly 24 hours the token is already refused, so a token is treated as expired when the
    // clock reaches its expiry.
    server->clock().advance(24 * 60 * kMinute);
    EXPECT_EQ(organizationsStatus(account.token), 401);
}

TEST_P(Accounts, SignOutRevokesOnlyThatToken)
{
    const auto account = server->signUpAndIn();
    const auto other = tokenOf(signIn(credentials(account)));
    EXPECT_EQ(server->client().send("POST", "/api/auth/signout", std::string(), bearer(account.token)).status, 200);
    EXPECT_EQ(organizationsStatus(account.token), 401);
    EXPECT_EQ(organizationsStatus(other), 200);
}

TEST_P(Accounts, PasswordChangeEndsEveryOtherSession)
{
    const auto account = server->signUpAndIn();
    const auto other = tokenOf(signIn(credentials(account)));
    // The test relies on `signUpAndIn` having set the password to "Secret1!".
    const auto change = server->client().send("PUT", "/api/users/me/password",
                                              QJsonObject{{"currentPassword", "Secret1!"}, {"newPassword", "Better2@"}},
                                              bearer(account.token));
    ASSERT_EQ(change.status, 200) << change.body;
    // Another session of the same account ends, the token that made the change keeps working, and
    // the old password no longer signs in.
    EXPECT_EQ(organizationsStatus(other), 401);
    EXPECT_EQ(organizationsStatus(account.token), 200);
    EXPECT_EQ(signIn(credentials(account)).status, 401);
}

TEST_P(Accounts, RepeatedWrongPasswordsAreThrottledEvenForTheRightOne)
{
    const auto account = server->signUp();
    auto wrong = credentials(account);
    wrong["password"] = "Wrong1!x";
    // Five wrong passwords; the sixth try is refused with 429 and a message, even with the right
    // password.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(signIn(wrong).status, 401);
    }
    const auto refused = signIn(credentials(account));
    EXPECT_EQ(refused.status, 429);
    EXPECT_FALSE(refused.message().empty());
    // Fifteen minutes later the right password works again.
    server->clock().advance(15 * kMinute);
    EXPECT_EQ(signIn(credentials(account)).status, 200);
}

TEST_P(Accounts, UnknownAccountAndWrongPasswordLookTheSame)
{
    const auto account = server->signUp();
    auto wrong = credentials(account);
    wrong["password"] = "Wrong1!x";
    auto unknown = credentials(account);
    unknown["userId"] = "nobody-at-all";
    // A wrong password and an unknown id must give identical bodies, so a reply does not reveal
    // whether an account exists.
    const auto a = signIn(wrong);
    const auto b = signIn(unknown);
    EXPECT_EQ(a.status, 401);
    EXPECT_EQ(a.body, b.body);
}

TEST_P(Accounts, DuplicateUserIdOrEmailIsAConflict)
{
    const auto account = server->signUp();
    // Only the letter case of the id differs, and it is still a conflict, so ids are compared
    // without regard to case.
    auto sameId = QJsonObject{{"userId", QString::fromStdString(account.userId).toUpper()},
                              {"email", "fresh-address@example.com"},
                              {"password", "Secret1!"}};
    EXPECT_EQ(server->client().send("POST", "/api/auth/signup", sameId).status, 409);
    auto sameEmail = QJsonObject{
        {"userId", "fresh-user-id"}, {"email", QString::fromStdString(account.email)}, {"password", "Secret1!"}};
    EXPECT_EQ(server->client().send("POST", "/api/auth/signup", sameEmail).status, 409);
}

TEST_P(Accounts, WeakPasswordIsRefusedNamingTheField)
{
    const auto reply = server->client().send(
        "POST", "/api/auth/signup",
        QJsonObject{{"userId", "weak-one"}, {"email", "weak@example.com"}, {"password", "password"}});
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.json.value("field").toString(), "password");
}

// A refusal reads as the sign-up screen labels its fields, never as their names on the wire.
TEST_P(Accounts, SignUpRefusalsNameTheFieldInWords)
{
    struct Case {
        QJsonObject body;
        const char *field;
        const char *message;
    };
    // Each case breaks one field: an id that is too short, an email without '@', a password with
    // no uppercase letter, a missing user id, and an empty password.
    const Case cases[]{
        {{{"userId", "ab"}, {"email", "ab@example.com"}, {"password", "Secret1!"}},
         "userId",
         "User ID must be 3 to 64 letters, digits, '.', '_' or '-'"},
        {{{"userId", "no-mail"}, {"email", "no-mail.example.com"}, {"password", "Secret1!"}},
         "email",
         "Enter a valid email"},
        {{{"userId", "weak-one"}, {"email", "weak@example.com"}, {"password", "secret1!"}},
         "password",
         "Password must be 6+ chars with uppercase, lowercase, number and a symbol"},
        {{{"email", "nobody@example.com"}, {"password", "Secret1!"}}, "userId", "User ID is required"},
        {{{"userId", "no-password"}, {"email", "np@example.com"}, {"password", ""}},
         "password",
         "Password is required"},
    };
    for (const auto &each : cases) {
        const auto reply = server->client().send("POST", "/api/auth/signup", each.body);
        EXPECT_EQ(reply.status, 400) << each.message;
        EXPECT_EQ(reply.json.value("field").toString(), each.field);
        EXPECT_EQ(reply.json.value("message").toString(), each.message);
    }
}

TEST_P(Accounts, ForgotPasswordAnswersTheSameForUnknownIds)
{
    const auto account = server->signUp();
    // A known and an unknown id must get the same status and body, so the reply does not reveal
    // whether the account exists.
    const auto known = server->client().send("POST", "/api/auth/forgot-password",
                                             QJsonObject{{"userId", QString::fromStdString(account.userId)}});
    const auto unknown =
        server->client().send("POST", "/api/auth/forgot-password", QJsonObject{{"userId", "nobody-at-all"}});
    EXPECT_EQ(known.status, 200);
    EXPECT_EQ(known.body, unknown.body);
}

TEST_P(Accounts, ResetCodeSetsANewPasswordOnceAndEndsSessions)
{
    const auto account = server->signUpAndIn();
    server->client().send("POST", "/api/auth/forgot-password",
                          QJsonObject{{"userId", QString::fromStdString(account.userId)}});
    const auto codes = server->takeCodes(account.email);
    ASSERT_EQ(codes.size(), 1u);
    auto reset = QJsonObject{{"userId", QString::fromStdString(account.userId)},
                             {"otp", QString::fromStdString(codes[0])},
                             {"newPassword", "Better2@"}};
    // The reset succeeds, ends the existing session, and the new password signs in.
    EXPECT_EQ(server->client().send("POST", "/api/auth/reset-password", reset).status, 200);
    EXPECT_EQ(organizationsStatus(account.token), 401);
    auto fresh = credentials(account);
    fresh["password"] = "Better2@";
    EXPECT_EQ(signIn(fresh).status, 200);
    reset["newPassword"] = "Third3#x";
    // The same code used again is refused, so a reset code works once.
    EXPECT_EQ(server->client().send("POST", "/api/auth/reset-password", reset).status, 400);
}

INSTANTIATE_TEST_SUITE_P(Backends, Accounts, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

// With one-time codes on, as a hosted service runs.
class OneTimeCodes : public Accounts {
protected:
    // Read by the base SetUp, so every OneTimeCodes test runs with the code step on.
    bool otp() const override { return true; }

    // Signs in, checks that no token is given yet and that exactly one code was mailed, and
    // returns it, or an empty string so the caller's later checks fail instead of the helper
    // crashing.
    std::string requestCode(const Account &account, const std::string &deviceId = kDevice)
    {
        const auto reply = signIn(credentials(account, deviceId));
        EXPECT_TRUE(reply.json.value("otpRequired").toBool()) << reply.body;
        EXPECT_TRUE(tokenOf(reply).empty());
        const auto codes = server->takeCodes(account.email);
        EXPECT_EQ(codes.size(), 1u);
        return codes.empty() ? std::string() : codes[0];
    }
    Reply verify(const QJsonObject &body) { return server->client().send("POST", "/api/auth/verify-otp", body); }
};

TEST_P(OneTimeCodes, AVerifiedDeviceSkipsTheCodeNextTime)
{
    const auto account = server->signUp();
    const auto code = requestCode(account);
    const auto verified = verify(codeFor(account, code));
    ASSERT_EQ(verified.status, 200) << verified.body;
    EXPECT_FALSE(tokenOf(verified).empty());
    const auto again = signIn(credentials(account));
    // After one verified sign-in, the same device gets a token directly.
    EXPECT_FALSE(again.json.value("otpRequired").toBool());
    EXPECT_FALSE(tokenOf(again).empty());
}

TEST_P(OneTimeCodes, ACodeWorksOnce)
{
    const auto account = server->signUp();
    const auto code = requestCode(account);
    EXPECT_EQ(verify(codeFor(account, code)).status, 200);
    EXPECT_EQ(verify(codeFor(account, code)).status, 400);
}

TEST_P(OneTimeCodes, ACodeExpiresAfterTenMinutes)
{
    const auto account = server->signUp();
    const auto code = requestCode(account);
    // At exactly ten minutes the code is already refused, and the message mentions expiry.
    server->clock().advance(10 * kMinute);
    const auto reply = verify(codeFor(account, code));
    EXPECT_EQ(reply.status, 400);
    EXPECT_NE(reply.message().find("expired"), std::string::npos) << reply.body;
}

TEST_P(OneTimeCodes, WrongGuessesKillTheCode)
{
    const auto account = server->signUp();
    const auto code = requestCode(account);
    // "111111" is used only when the real code is "000000", so the guess is always wrong.
    const auto wrong = code == "000000" ? "111111" : "000000";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(verify(codeFor(account, wrong)).status, 400);
    }
    // After five wrong guesses, even the right code is refused.
    EXPECT_EQ(verify(codeFor(account, code)).status, 400);
    for (int i = 0; i < 4; ++i) {
        verify(codeFor(account, wrong));
    }
    // With ten failed verifies in all (five wrong, the dead right code, four more wrong),
    // verification is throttled with 429.
    EXPECT_EQ(verify(codeFor(account, code)).status, 429);
}

TEST_P(OneTimeCodes, ACodeIsBoundToTheDeviceThatAskedForIt)
{
    const auto account = server->signUp();
    const auto code = requestCode(account);
    // The right code sent with a different device id is refused.
    EXPECT_EQ(verify(codeFor(account, code, "another-device-99887766")).status, 400);
}

TEST_P(OneTimeCodes, ANewCodeReplacesTheOld)
{
    const auto account = server->signUp();
    const auto first = requestCode(account);
    const auto second = requestCode(account);
    // Two codes can come out equal by chance, so the old one is only checked when it differs.
    if (first != second) {
        EXPECT_EQ(verify(codeFor(account, first)).status, 400);
    }
    EXPECT_EQ(verify(codeFor(account, second)).status, 200);
}

TEST_P(OneTimeCodes, ResendMailsAFreshCodeOnlyToAWaitingSignIn)
{
    const auto account = server->signUp();
    const auto resend = QJsonObject{{"userId", QString::fromStdString(account.userId)}, {"deviceId", kDevice}};
    // A resend with no sign-in waiting still answers 200 but mails nothing.
    EXPECT_EQ(server->client().send("POST", "/api/auth/resend-otp", resend).status, 200);
    EXPECT_TRUE(server->takeCodes(account.email).empty());
    requestCode(account);
    // With a sign-in waiting, the resend mails exactly one code, and that code verifies.
    EXPECT_EQ(server->client().send("POST", "/api/auth/resend-otp", resend).status, 200);
    const auto codes = server->takeCodes(account.email);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(verify(codeFor(account, codes[0])).status, 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, OneTimeCodes, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

// Device ids that can never skip the code, however often they were verified.
struct DeviceCase {
    // Used only to name the test instance.
    const char *name;
    const char *deviceId;
};

class UntrustedDevices : public testing::TestWithParam<DeviceCase> {};

TEST_P(UntrustedDevices, AlwaysGetACode)
{
    // Each case builds its own SQLite server with codes on.
    TestServer server(Backend::Sqlite, true);
    const auto account = server.signUp();
    auto body = credentials(account, GetParam().deviceId);
    ASSERT_TRUE(server.client().send("POST", "/api/auth/signin", body).json.value("otpRequired").toBool());
    const auto codes = server.takeCodes(account.email);
    ASSERT_EQ(codes.size(), 1u);
    ASSERT_EQ(
        server.client().send("POST", "/api/auth/verify-otp", codeFor(account, codes[0], GetParam().deviceId)).status,
        200);
    // Even after a successful verify, these ids still need a code at the next sign-in.
    EXPECT_TRUE(server.client().send("POST", "/api/auth/signin", body).json.value("otpRequired").toBool());
}

// A fallback-style id, a short id and an empty id, named by `name`.
INSTANTIATE_TEST_SUITE_P(Ids, UntrustedDevices,
                         testing::Values(DeviceCase{"Fallback", "dev-fallback"}, DeviceCase{"Short", "dev-12345"},
                                         DeviceCase{"Empty", ""}),
                         [](const auto &c) { return std::string(c.param.name); });

TEST(DeviceTrust, IsPerAccount)
{
    TestServer server(Backend::Sqlite, true);
    const auto alice = server.signUp("alice");
    const auto bob = server.signUp("bob");
    // Alice verifies with `kDevice`, and Bob then signs in with that same device id.
    server.client().send("POST", "/api/auth/signin", credentials(alice));
    const auto codes = server.takeCodes(alice.email);
    ASSERT_EQ(codes.size(), 1u);
    ASSERT_EQ(server.client().send("POST", "/api/auth/verify-otp", codeFor(alice, codes[0])).status, 200);
    // The same device id, verified by Alice, does not let Bob skip his code.
    EXPECT_TRUE(server.client().send("POST", "/api/auth/signin", credentials(bob)).json.value("otpRequired").toBool());
}

} // namespace
