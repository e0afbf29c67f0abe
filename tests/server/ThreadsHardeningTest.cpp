/*
 * Tests that the network server sends each request to the io thread, the worker pool or the render
 * pool, and that a busy handler on one of them does not stall realtime notices or the other pool.
 * The fixture builds the real services over a fresh SQLite directory and pins the server to one io
 * thread and one render thread. Each test starts a request on its own thread and waits for a
 * HeldRequest to report that it has begun. It then acts and releases the request before collecting
 * the reply. AddressQuota is also tested on its own for per-address holds.
 */
#include "support/HttpClient.h"
#include "support/ManualClock.h"

#include "server/app/Routes.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/Throttle.h"
#include "server/auth/TokenSigner.h"
#include "server/core/Config.h"
#include "server/core/Encoding.h"
#include "server/core/Services.h"
#include "server/mail/Mailer.h"
#include "server/net/AddressQuota.h"
#include "server/net/Dispatcher.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/net/Router.h"
#include "server/net/Server.h"
#include "server/store/Database.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <latch>
#include <thread>

namespace {

using namespace tamarel;
using namespace tamarel::test;
using server::net::Runs;

// kOrg is both the X-Org-ID the clients send and the organization the test publishes to. The hub
// built in SetUp maps any organization to kUserKey, which is also the key AnyToken gives every
// principal.
constexpr auto kOrg = "org-1";
constexpr auto kUserKey = "user-key-1";

// Lets every token in as one member of one organization.
class AnyToken final : public server::net::Gatekeeper {
public:
    std::optional<server::Principal> authenticate(server::store::Session &, std::string_view token) override
    {
        // An empty token is the only one refused; any other string, such as "any-token" or "t",
        // authenticates.
        if (token.empty()) {
            return std::nullopt;
        }
        return server::Principal{kUserKey, "user-1", "user@example.ae", "token-1", 0};
    }
    std::optional<server::Membership> admit(server::store::Session &, const server::Principal &,
                                            const std::string &orgId) override
    {
        // Any organization is admitted with the role "owner", so Access::Org routes pass for
        // whatever X-Org-ID is sent.
        return server::Membership{orgId, "owner", {}};
    }
};

// A request that holds its thread until the test lets it go, and says when it began.
class HeldRequest {
public:
    // begun_ is counted down before waiting on released_, so awaitBegun returns only once the
    // handler is running on a server thread. Both latches start at one, so a second call to hold
    // would not block.
    server::net::HttpResponse hold()
    {
        begun_.count_down();
        released_.wait();
        return server::net::ok(QJsonObject{{"rows", 5000}});
    }
    void awaitBegun() { begun_.wait(); }
    void release() { released_.count_down(); }

private:
    std::latch begun_{1};
    std::latch released_{1};
};

// The network server on its real thread pools over a SQLite store, with routes the
// test declares: one io thread, one render thread, so a handler that held either
// would show at once.
class ServerThreads : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(sodium_init(), 0);
        // The random suffix gives each run its own directory, which TearDown removes.
        dataDir = std::filesystem::temp_directory_path() / ("tamarel-threads-" + server::randomId());
        std::filesystem::create_directories(dataDir);
        config.dataDir = dataDir;
        db = server::store::Database::open((dataDir / "tamarel.db").string(), 8);
        signer = std::make_unique<server::auth::TokenSigner>("a secret only this test uses, long enough");
        hasher = std::make_unique<server::auth::PasswordHasher>(1);
        throttle = std::make_unique<server::auth::Throttle>(clock, *db);
        mailer = std::make_unique<server::mail::Mailer>(config, *db, clock);
        hub = std::make_unique<server::net::Hub>([](const std::string &) { return std::vector<std::string>{kUserKey}; },
                                                 [this] { return clock.nowMs(); });
        services = std::make_unique<server::Services>(
            server::Services{config, clock, *db, *hub, *mailer, *signer, *hasher, *throttle});
        dispatcher = std::make_unique<server::net::Dispatcher>(router, gate, *services);
    }

    // The server is stopped and destroyed before its data directory is deleted.
    void TearDown() override
    {
        if (net) {
            net->stop();
        }
        net.reset();
        std::filesystem::remove_all(dataDir);
    }

    // Any io or render thread counts the caller set are overwritten, so every test runs with
    // exactly one of each.
    std::uint16_t start(server::net::ServerOptions options = {})
    {
        options.ioThreads = 1;
        options.renderThreads = 1;
        net = std::make_unique<server::net::Server>(options, *dispatcher, *hub);
        return net->start();
    }

    // The handler keeps a reference to `held`, which in each test is a local that ends before
    // TearDown stops the server. Every held request must therefore be released and its reply
    // collected before the test body returns.
    void addHeld(const std::string &pattern, HeldRequest &held, Runs runs, server::net::Access access)
    {
        router.add({.method = "GET",
                    .pattern = pattern,
                    .handler = [&held](server::net::Context &) { return held.hold(); },
                    .access = access,
                    .readOnly = true,
                    .runs = runs});
    }

    std::filesystem::path dataDir;
    server::Config config;
    ManualClock clock;
    std::unique_ptr<server::store::Database> db;
    std::unique_ptr<server::auth::TokenSigner> signer;
    std::unique_ptr<server::auth::PasswordHasher> hasher;
    std::unique_ptr<server::auth::Throttle> throttle;
    std::unique_ptr<server::mail::Mailer> mailer;
    std::unique_ptr<server::net::Hub> hub;
    std::unique_ptr<server::Services> services;
    AnyToken gate;
    server::net::Router router;
    std::unique_ptr<server::net::Dispatcher> dispatcher;
    std::unique_ptr<server::net::Server> net;
};

// On SQLite only a read of one record is answered on the io thread; lists, reports
// and prints, which may read thousands of rows, go to the workers, and public
// documents to the render pool.
TEST_F(ServerThreads, OnlyOneRecordReadsAreAnsweredOnTheIoThread)
{
    // Only the planning step is checked here, against the service's real routes; no server is
    // started.
    server::addRoutes(router);
    const struct {
        const char *method;
        const char *target;
        Runs runs;
    } cases[] = {
        {"GET", "/api/customers/0123456789abcdef", Runs::AtOnce},
        {"GET", "/api/customers?limit=5000", Runs::OnWorkers},
        {"GET", "/api/invoices/0123456789abcdef/pdf", Runs::OnWorkers},
        {"GET", "/api/invoices/public/0123/pdf", Runs::OnRenderers},
        {"POST", "/api/customers", Runs::OnWorkers},
        {"GET", "/api/nowhere", Runs::OnWorkers},
    };
    // Reads of a single record are the only case expected on the io thread. A GET list such as
    // "?limit=5000", a PDF, a POST and an unknown route all go to the workers. The public PDF goes
    // to the renderers.
    for (const auto &c : cases) {
        EXPECT_EQ(dispatcher->plan(c.method, c.target).runs, c.runs) << c.method << ' ' << c.target;
    }
}

TEST_F(ServerThreads, ARealtimeNoticeIsDeliveredWhileAHeavyReadIsUnderWay)
{
    HeldRequest list;
    addHeld("/api/rows", list, Runs::OnWorkers, server::net::Access::Org);
    const auto port = start();
    WebSocketClient socket(port, "any-token");
    ASSERT_TRUE(socket.connected());

    // HttpClient::send blocks until the reply arrives, so the request runs on its own thread while
    // the test keeps going.
    auto answer = std::async(std::launch::async, [port] {
        return HttpClient(port).send("GET", "/api/rows", "", {{"Authorization", "Bearer t"}, {"X-Org-ID", kOrg}});
    });
    // From here the one worker handler is busy, so the publish below happens during the heavy
    // read.
    list.awaitBegun();
    hub->publish(kOrg, "invoices_updated");
    // next waits up to its default of 20 seconds. If the io thread were held, it would return an
    // empty object and the type check would fail.
    const auto notice = socket.next();
    // The read is released before the checks, so the future completes even when the notice was
    // missed.
    list.release();
    EXPECT_EQ(notice.value("type").toString(), "invoices_updated") << "the io thread was held by the read";
    EXPECT_EQ(answer.get().status, 200);
}

TEST_F(ServerThreads, PublicDocumentsRenderOnTheirOwnPoolAndLeaveTheWorkersFree)
{
    HeldRequest render;
    HeldRequest signedIn;
    addHeld("/api/invoices/public/:token/pdf", render, Runs::OnRenderers, server::net::Access::Public);
    addHeld("/api/records", signedIn, Runs::OnWorkers, server::net::Access::Org);
    server::net::ServerOptions options;
    // A single worker thread means the records request would wait if the workers were tied up.
    options.workerThreads = 1;
    const auto port = start(options);

    // No credentials are sent because the route is Access::Public.
    auto pdf = std::async(std::launch::async,
                          [port] { return HttpClient(port).send("GET", "/api/invoices/public/token/pdf"); });
    render.awaitBegun();
    auto records = std::async(std::launch::async, [port] {
        return HttpClient(port).send("GET", "/api/records", "", {{"Authorization", "Bearer t"}, {"X-Org-ID", kOrg}});
    });
    // Reaching the records handler while the render is still held shows the two pools run
    // independently.
    signedIn.awaitBegun();
    signedIn.release();
    EXPECT_EQ(records.get().status, 200) << "answered while the render pool's one thread is busy";
    render.release();
    EXPECT_EQ(pdf.get().status, 200);
}

// Many parallel calls of the desktop client to its embedded service on loopback
// are never refused, whatever the limit per address.
TEST_F(ServerThreads, LoopbackCallersAreNotLimitedPerAddress)
{
    HeldRequest held;
    // This public request stays open on the render thread, keeping its connection, and so its
    // address share, in use.
    addHeld("/api/rows", held, Runs::OnRenderers, server::net::Access::Public);
    router.add({"GET", "/api/ping", [](server::net::Context &) { return server::net::ok(QJsonObject{}); },
                server::net::Access::Public});
    server::net::ServerOptions options;
    options.connectionsPerAddress = 1;
    const auto port = start(options);

    auto first = std::async(std::launch::async, [port] { return HttpClient(port).send("GET", "/api/rows"); });
    held.awaitBegun();
    std::vector<std::future<Reply>> others;
    // Each of these eight pings would exceed the limit if loopback connections were counted.
    for (int i = 0; i < 8; ++i) {
        others.push_back(std::async(std::launch::async, [port] { return HttpClient(port).send("GET", "/api/ping"); }));
    }
    for (auto &other : others) {
        EXPECT_EQ(other.get().status, 200);
    }
    held.release();
    EXPECT_EQ(first.get().status, 200);
}

TEST(AddressQuota, AnAddressHoldsItsShareUntilItsConnectionsEnd)
{
    // take returns an optional Hold. Copies of a Hold share one count, which ends only when the
    // last copy is gone.
    server::net::AddressQuota quota(2);
    auto first = quota.take("203.0.113.7", false);
    auto second = quota.take("203.0.113.7", false);
    ASSERT_TRUE(first && second);
    // The third take is empty because both holds from this address are still alive.
    EXPECT_FALSE(quota.take("203.0.113.7", false)) << "a third connection from the same address";
    EXPECT_TRUE(quota.take("203.0.113.8", false)) << "another address has its own share";
    EXPECT_TRUE(quota.take("::1", true)) << "loopback is not counted";

    // A socket upgraded to realtime keeps the hold of the connection it came from.
    auto upgraded = *second;
    second.reset();
    EXPECT_EQ(quota.held("203.0.113.7"), 2u);
    // Emptying the last copy of the second hold drops the count from 2 to 1, with the first hold
    // still alive. That frees room for the take below.
    upgraded = {};
    EXPECT_EQ(quota.held("203.0.113.7"), 1u);
    EXPECT_TRUE(quota.take("203.0.113.7", false));

    // With a limit of zero, all 100 takes succeed. The holds are kept in the vector so none is
    // released during the loop.
    server::net::AddressQuota unlimited(0);
    std::vector<server::net::AddressQuota::Hold> holds;
    for (int i = 0; i < 100; ++i) {
        auto hold = unlimited.take("203.0.113.9", false);
        ASSERT_TRUE(hold);
        holds.push_back(*hold);
    }
}

} // namespace
