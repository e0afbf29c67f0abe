/*
 * Server tests, run once against SQLite and once against Postgres, that check sign-in throttling
 * by account and by address, the sign-up limit per address, single use of one-time codes, and the
 * steps for changing the login email. Each test calls `start` to build a TestServer, optionally
 * with one-time codes on, and talks to it through HttpClient objects bound to chosen loopback
 * source addresses. `together` fires concurrent requests and returns how many got each status, so
 * races are checked by exact counts. Time is moved with the server's clock, and mails are read
 * back from its outbox folder by `mailTo`.
 */
#include "support/TestServer.h"

#include <QJsonObject>

#include <sodium.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using namespace tamarel::test;

constexpr const char *kDevice = "device-3f1c2a9b7d5e4f60";

std::string someLoopback()
{
    return "127." + std::to_string(1 + randombytes_uniform(254)) + "." + std::to_string(randombytes_uniform(256)) +
           "." + std::to_string(1 + randombytes_uniform(254));
}

QJsonObject login(const std::string &who, const std::string &password)
{
    return {
        {"userId", QString::fromStdString(who)}, {"password", QString::fromStdString(password)}, {"deviceId", kDevice}};
}

class AccountSafety : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // Postgres runs need the URL; SetUp builds no server, so each test must call `start`
        // first.
        if (GetParam() == Backend::Postgres && postgresUrl().empty()) {
            GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
        }
    }
    // `otp` true turns on the one-time code step after a correct password.
    void start(bool otp = false) { server = std::make_unique<TestServer>(GetParam(), otp); }

    // `count` calls at once, each from `from` (or a loopback address of its own when
    // empty); how many got each status.
    std::map<int, int> together(int count, const std::function<Reply(const HttpClient &)> &call,
                                const std::string &from = {})
    {
        // The mutex guards `statuses`, which all threads update.
        std::mutex mutex;
        std::map<int, int> statuses;
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i) {
            // Each client is built here on the calling thread and copied into its thread, which
            // captures `mutex`, `statuses` and `call` by reference.
            const HttpClient client(server->port(), from.empty() ? someLoopback() : from);
            threads.emplace_back([&, client] {
                const auto status = call(client).status;
                std::lock_guard lock(mutex);
                ++statuses[status];
            });
        }
        // Every thread is joined before returning, so the counts are complete and the captured
        // locals are still alive while the threads use them.
        for (auto &thread : threads) {
            thread.join();
        }
        return statuses;
    }

    // Every mail to `address` in the outbox folder, as one text.
    std::string mailTo(const std::string &address)
    {
        std::string all;
        // Every file in the outbox is read; a mail is kept only if it holds the exact header line
        // "To: <address>" ended by CRLF.
        for (const auto &entry : std::filesystem::directory_iterator(server->dataDir() / "outbox")) {
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            if (text.str().find("To: " + address + "\r\n") != std::string::npos) {
                all += text.str();
            }
        }
        return all;
    }

    std::unique_ptr<TestServer> server;
};

// Twenty wrong passwords raced from one address: exactly five reach the password check (401) and
// the other fifteen are refused (429), so the failure count cannot be overrun by concurrency.
TEST_P(AccountSafety, ParallelWrongPasswordsEachCountAndOnlyTheLimitAreTried)
{
    start();
    const auto bob = server->signUp("bob");
    const auto office = someLoopback();
    const auto statuses = together(
        20,
        [&](const HttpClient &client) {
            return client.send("POST", "/api/auth/signin", login(bob.userId, "Wrong1!x"));
        },
        office);
    EXPECT_EQ(statuses, (std::map<int, int>{{401, 5}, {429, 15}}));
    const HttpClient fromOffice(server->port(), office);
    // The right password from the same address is still refused while the lock holds.
    EXPECT_EQ(fromOffice.send("POST", "/api/auth/signin", login(bob.userId, bob.password)).status, 429)
        << "the pair (account, address) is locked";
    // `server->client()` uses a different source address, and the correct password succeeds there.
    EXPECT_EQ(server->client().send("POST", "/api/auth/signin", login(bob.userId, bob.password)).status, 200)
        << "another address still signs in with the right password";
}

TEST_P(AccountSafety, UserIdAndEmailAreOneAccount)
{
    start();
    const auto bob = server->signUp("bob");
    const auto client = server->client();
    for (int i = 0; i < 5; ++i) {
        // Even tries use the user id and odd ones the email, five failures in all; both names are
        // then refused, so failures are counted per account, not per name typed.
        const auto &name = i % 2 == 0 ? bob.userId : bob.email;
        EXPECT_EQ(client.send("POST", "/api/auth/signin", login(name, "Wrong1!x")).status, 401);
    }
    EXPECT_EQ(client.send("POST", "/api/auth/signin", login(bob.email, bob.password)).status, 429);
    EXPECT_EQ(client.send("POST", "/api/auth/signin", login(bob.userId, bob.password)).status, 429);
}

// Failures from one address against unknown accounts slow that address down; they
// lock no one out, and others at the address still sign in.
TEST_P(AccountSafety, FailuresFromAnAddressSlowItDownWithoutLockingOthersOut)
{
    start();
    const auto carol = server->signUp("carol");
    const auto dave = server->signUp("dave");
    const auto client = server->client();
    // Twenty-one failures against names that do not exist all answer 401; they do not lock any
    // account.
    for (int i = 0; i < 21; ++i) {
        const auto reply = client.send("POST", "/api/auth/signin", login("nobody" + std::to_string(i), "Wrong1!x"));
        EXPECT_EQ(reply.status, 401) << i << ": " << reply.body;
    }
    EXPECT_EQ(client.send("POST", "/api/auth/signin", login(carol.userId, carol.password)).status, 429)
        << "one try per pace past the address's limit";
    // After the 3000 ms advance the next try from that address is allowed and Carol signs in;
    // another 3000 ms lets Dave sign in too.
    server->clock().advance(3000);
    EXPECT_EQ(client.send("POST", "/api/auth/signin", login(carol.userId, carol.password)).status, 200);
    server->clock().advance(3000);
    EXPECT_EQ(client.send("POST", "/api/auth/signin", login(dave.userId, dave.password)).status, 200);
}

TEST_P(AccountSafety, ParallelSignUpsFromOneAddressStopAtTheLimit)
{
    start();
    const auto from = someLoopback();
    // The atomic counter gives each of the 25 threads a distinct id, so a refusal can only come
    // from the address limit and not from a duplicate id.
    std::atomic<int> next{0};
    const auto statuses = together(
        25,
        [&](const HttpClient &client) {
            const auto id = "burst" + std::to_string(next++) + "x" + std::to_string(randombytes_uniform(1000000));
            return client.send("POST", "/api/auth/signup",
                               QJsonObject{{"userId", QString::fromStdString(id)},
                                           {"email", QString::fromStdString(id + "@example.com")},
                                           {"password", "Secret1!"}});
        },
        from);
    // Exactly twenty sign-ups from one address are created and the other five are refused, even
    // when all arrive at once.
    EXPECT_EQ(statuses, (std::map<int, int>{{201, 20}, {429, 5}}));
}

TEST_P(AccountSafety, AOneTimeCodeIsTakenOnceAndDiesAfterFiveTriesWhateverTheRace)
{
    start(true);
    // `codeFor` signs in, expects the code step, and returns the first mailed code, or an empty
    // string if none was mailed.
    const auto codeFor = [&](const Account &who) {
        EXPECT_TRUE(server->client()
                        .send("POST", "/api/auth/signin", login(who.userId, who.password))
                        .json.value("otpRequired")
                        .toBool());
        const auto codes = server->takeCodes(who.email);
        return codes.empty() ? std::string() : codes.front();
    };
    // `verify` binds the account and the guess, and returns a call that `together` can run on any
    // client.
    const auto verify = [](const Account &who, const std::string &given) {
        return [who, given](const HttpClient &client) {
            return client.send("POST", "/api/auth/verify-otp",
                               QJsonObject{{"userId", QString::fromStdString(who.userId)},
                                           {"otp", QString::fromStdString(given)},
                                           {"deviceId", kDevice}});
        };
    };
    const auto bob = server->signUp("bob");
    // Six concurrent verifies with the right code: exactly one gets 200 and five get 400, so a
    // code is redeemed only once.
    EXPECT_EQ(together(6, verify(bob, codeFor(bob))), (std::map<int, int>{{200, 1}, {400, 5}}));

    const auto carol = server->signUp("carol");
    const auto right = codeFor(carol);
    // "111111" is used only when the real code is "000000", so the guess is always wrong.
    const auto wrong = right == "000000" ? "111111" : "000000";
    // All twenty wrong guesses at once are refused; the right code sent after them also fails, so
    // the code is dead however the attempts interleave.
    EXPECT_EQ(together(20, verify(carol, wrong)), (std::map<int, int>{{400, 20}}));
    EXPECT_EQ(verify(carol, right)(HttpClient(server->port(), someLoopback())).status, 400)
        << "twenty wrong guesses at once leave the code dead";
}

TEST_P(AccountSafety, ChangingTheLoginEmailTakesThePasswordAndACodeAndTellsTheOldAddress)
{
    start();
    const auto bob = server->signUpAndIn("bob");
    const auto client = server->client();
    // `change` takes the body by value so each call can send a different one with Bob's token.
    const auto change = [&](QJsonObject body) { return client.send("PUT", "/api/users/me", body, bearer(bob.token)); };
    const auto newAddress = "bob.new." + bob.userId + "@example.com";
    const QJsonObject toNew{{"email", QString::fromStdString(newAddress)}};

    // Without `currentPassword` the change is refused, and the reply names that field.
    auto refused = change(toNew);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.json.value("field").toString(), "currentPassword");
    auto wrongPassword = toNew;
    wrongPassword.insert("currentPassword", "Wrong1!x");
    EXPECT_EQ(change(wrongPassword).status, 400);

    auto withPassword = toNew;
    withPassword.insert("currentPassword", QString::fromStdString(bob.password));
    // With the right password the change is accepted only as pending; the stored email stays the
    // old one.
    const auto pending = change(withPassword);
    ASSERT_EQ(pending.status, 200) << pending.body;
    EXPECT_EQ(pending.data("pendingEmail"), newAddress);
    EXPECT_EQ(client.send("GET", "/api/users/me", std::string(), bearer(bob.token)).data("email"), bob.email)
        << "unchanged until the new address is proven";
    // Exactly one code goes to the new address.
    const auto codes = server->takeCodes(newAddress);
    ASSERT_EQ(codes.size(), 1u);

    const auto confirm = [&](const std::string &email, const std::string &code) {
        return client.send("POST", "/api/users/me/email/confirm",
                           QJsonObject{{"email", QString::fromStdString(email)}, {"otp", QString::fromStdString(code)}},
                           bearer(bob.token));
    };
    // A code sent to the new address is refused when it is presented with any other address.
    EXPECT_EQ(confirm("mallory@example.com", codes[0]).status, 400) << "the code is for the address it went to";
    const auto confirmed = confirm(newAddress, codes[0]);
    ASSERT_EQ(confirmed.status, 200) << confirmed.body;
    EXPECT_EQ(confirmed.data("email"), newAddress);
    // Once confirmed, the old address gets a mail with the change subject that also names the new
    // address.
    EXPECT_NE(mailTo(bob.email).find("Subject: Your Tamarel login email was changed"), std::string::npos);
    EXPECT_NE(mailTo(bob.email).find(newAddress), std::string::npos);

    EXPECT_EQ(
        client.send("POST", "/api/auth/forgot-password", QJsonObject{{"userId", QString::fromStdString(bob.userId)}})
            .status,
        200);
    // After the change, a forgot-password request for Bob mails its single code to the new
    // address.
    EXPECT_EQ(server->takeCodes(newAddress).size(), 1u) << "a reset code goes to the proven new address";
}

// Each instance is named after its backend, so tests show as `.../Sqlite` and `.../Postgres`.
INSTANTIATE_TEST_SUITE_P(Backends, AccountSafety, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend> &each) { return backendName(each.param); });

} // namespace
