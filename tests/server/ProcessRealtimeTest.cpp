#include "support/HttpClient.h"
#include "support/ServiceProcess.h"
#include "support/TestServer.h"

#include "server/core/Encoding.h"
#include "server/store/Database.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace {

using namespace tamarel::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Two service processes on one PostgreSQL database, sharing the token secret as
// a deployment behind a load balancer does: a token from one is good on the other.
class ProcessesOnOneDatabase : public testing::Test {
protected:
    void SetUp() override
    {
        if (postgresUrl().empty()) {
            GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
        }
        ASSERT_GE(sodium_init(), 0);
        secret = tamarel::server::randomToken();
        first = start("first");
        second = start("second");
        ASSERT_NE(firstPort, 0);
        ASSERT_NE(secondPort, 0);
        alice = signUpAndIn(HttpClient(firstPort), "alice");
        aliceOrg = createOrganization(HttpClient(firstPort), alice, "Alice Trading LLC");
    }

    void TearDown() override
    {
        first.reset();
        second.reset();
        for (const auto &folder : folders) {
            fs::remove_all(folder);
        }
    }

    std::unique_ptr<ServiceProcess> start(const std::string &name)
    {
        const auto folder = fs::temp_directory_path() / ("tamarel-" + name + "-" + tamarel::server::randomId());
        folders.push_back(folder);
        auto process = std::make_unique<ServiceProcess>(
            TAMAREL_SERVER_BINARY,
            std::vector<std::string>{"--listen", "127.0.0.1:0", "--data-dir", folder.string(), "--database",
                                     postgresUrl(), "--token-secret", secret, "--otp", "off"});
        (name == "first" ? firstPort : secondPort) = process->port();
        return process;
    }

    int createCustomer(std::uint16_t port, const Account &as, const std::string &orgId)
    {
        return HttpClient(port)
            .send("POST", "/api/customers", QJsonObject{{"customerDisplayName", "Gulf Supplies"}},
                  inOrganization(as.token, orgId))
            .status;
    }

    static std::string orgOf(const QJsonObject &message) { return message.value("orgId").toString().toStdString(); }

    std::string secret;
    std::vector<fs::path> folders;
    std::unique_ptr<ServiceProcess> first;
    std::unique_ptr<ServiceProcess> second;
    std::uint16_t firstPort = 0;
    std::uint16_t secondPort = 0;
    Account alice;
    std::string aliceOrg;
};

// Going round the processes gains nothing: they count failures in one place.
TEST_F(ProcessesOnOneDatabase, WrongPasswordsCountOnceAcrossProcesses)
{
    const auto signIn = [&](std::uint16_t port, const std::string &password) {
        return HttpClient(port)
            .send("POST", "/api/auth/signin",
                  QJsonObject{{"userId", QString::fromStdString(alice.userId)},
                              {"password", QString::fromStdString(password)},
                              {"deviceId", "process-test-device-0001"}})
            .status;
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(signIn(i % 2 == 0 ? firstPort : secondPort, "Wrong1!x"), 401);
    }
    EXPECT_EQ(signIn(firstPort, alice.password), 429);
    EXPECT_EQ(signIn(secondPort, alice.password), 429);
}

TEST_F(ProcessesOnOneDatabase, AChangeThroughOneReachesTheOrganizationOnBothAndOnlyOnce)
{
    const auto aliceOther = createOrganization(HttpClient(firstPort), alice, "Alice Holdings");
    const auto bob = signUpAndIn(HttpClient(firstPort), "bob");
    const auto bobsOrg = createOrganization(HttpClient(firstPort), bob, "Bob's Trading");
    WebSocketClient aliceHere(firstPort, alice.token);
    WebSocketClient aliceThere(secondPort, alice.token);
    WebSocketClient bobThere(secondPort, bob.token);
    ASSERT_TRUE(aliceHere.connected());
    ASSERT_TRUE(aliceThere.connected());
    ASSERT_TRUE(bobThere.connected());

    ASSERT_EQ(createCustomer(firstPort, alice, aliceOrg), 201);
    ASSERT_EQ(createCustomer(firstPort, alice, aliceOther), 201);
    ASSERT_EQ(createCustomer(firstPort, bob, bobsOrg), 201);

    // Notices keep their order: the second change right after the first means the
    // first came once, on the process that made it as on the other.
    for (auto *socket : {&aliceHere, &aliceThere}) {
        const auto firstNotice = socket->next();
        EXPECT_EQ(firstNotice.value("type").toString(), "customers_updated");
        EXPECT_EQ(orgOf(firstNotice), aliceOrg);
        EXPECT_EQ(orgOf(socket->next()), aliceOther);
    }
    // Bob's first notice is his own organization's: Alice's never reached him.
    EXPECT_EQ(orgOf(bobThere.next()), bobsOrg);
}

TEST_F(ProcessesOnOneDatabase, NoticesCrossAgainOnceTheListeningConnectionIsLost)
{
    WebSocketClient aliceThere(secondPort, alice.token);
    ASSERT_TRUE(aliceThere.connected());
    auto db = tamarel::server::store::Database::open(postgresUrl(), 1);
    const auto dropped = db->write([](tamarel::server::store::Session &session) {
        return session
            .query("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                   "WHERE application_name = 'tamarel-realtime' AND datname = current_database()")
            .size();
    });
    ASSERT_GE(dropped, 2u);

    // The processes notice the loss and listen again after a moment: until then a
    // change may go unheard, so changes are made until one is heard.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool heard = false;
    while (!heard && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(createCustomer(firstPort, alice, aliceOrg), 201);
        heard = orgOf(aliceThere.next(250ms)) == aliceOrg;
    }
    EXPECT_TRUE(heard);
}

} // namespace
