/*
 * Starts the server binary as a child process and has four client threads create customers as fast
 * as they can. Once enough creates are acknowledged it kills the process without warning, then
 * starts it again on the same database. Every create answered with a 2xx must still exist with the
 * same customer code, and no code may belong to two customers. With SQLite, the file's integrity
 * is also checked directly between the kill and the restart. The Postgres run is skipped unless
 * TAMAREL_TEST_PG_URL is set.
 */
#include "support/HttpClient.h"
#include "support/ServiceProcess.h"
#include "support/TestServer.h"

#include "server/core/Encoding.h"
#include "server/store/Database.h"

#include <sodium.h>

#include <QJsonArray>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace tamarel::test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
using tamarel::server::store::Database;
using tamarel::server::store::Session;

// The service killed without warning (power cut, OOM killer) in the middle of
// a burst of creates, then started again on the same database.
class CrashDuringCreates : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres && postgresUrl().empty()) {
            GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
        }
        ASSERT_GE(sodium_init(), 0);
        // randomId needs libsodium, hence the init above. The folder is unique to this run and is
        // reused by the restart.
        folder = fs::temp_directory_path() / ("tamarel-crash-" + tamarel::server::randomId());
        database = GetParam() == Backend::Sqlite ? (folder / "tamarel.db").string() : postgresUrl();
    }

    void TearDown() override { fs::remove_all(folder); }

    // Port 0 lets the system choose. The port field is refreshed on every start, because the
    // restarted service may listen on a different port.
    std::unique_ptr<ServiceProcess> start()
    {
        auto process = std::make_unique<ServiceProcess>(
            TAMAREL_SERVER_BINARY, std::vector<std::string>{"--listen", "127.0.0.1:0", "--data-dir", folder.string(),
                                                            "--database", database, "--otp", "off"});
        port = process->port();
        return process;
    }

    // The id and customer code exactly as the service answered them when it acknowledged the
    // create.
    struct Acknowledged {
        std::string id;
        std::string number;
    };

    fs::path folder;
    std::string database;
    std::uint16_t port = 0;
};

TEST_P(CrashDuringCreates, EveryAcknowledgedCreateIsThereAfterARestartAndNoNumberTwice)
{
    auto service = start();
    ASSERT_NE(port, 0);
    const auto owner = signUpAndIn(HttpClient(port), "owner");
    const auto org = createOrganization(HttpClient(port), owner, "Burst Trading LLC");
    const auto headers = inOrganization(owner.token, org);

    constexpr std::size_t kBeforeKill = 150;
    std::mutex mutex;
    std::condition_variable progressed;
    std::vector<Acknowledged> acknowledged;
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        // Each writer captures its own HttpClient by value; the list, mutex and condition variable
        // are shared by reference.
        writers.emplace_back([&, client = HttpClient(port)] {
            // Each writer sends until the service is gone: a refused connection or a
            // request that got no answer ends it.
            for (;;) {
                Reply reply;
                try {
                    reply = client.send("POST", "/api/customers",
                                        QJsonObject{{"customerDisplayName", "Burst customer"}}, headers);
                } catch (const std::exception &) {
                    return;
                }
                // Status 0 is taken as a request that got no answer.
                if (reply.status == 0) {
                    return;
                }
                // Only 2xx answers are recorded; any other status neither records nor stops the
                // writer.
                if (reply.status / 100 == 2) {
                    std::lock_guard lock(mutex);
                    acknowledged.push_back({reply.data("_id"), reply.data("customerCode")});
                    progressed.notify_all();
                }
            }
        });
    }
    {
        std::unique_lock lock(mutex);
        // Waits under the lock until 150 creates are acknowledged or 60 seconds pass; the
        // predicate is re-checked on each notify.
        ASSERT_TRUE(progressed.wait_for(lock, 60s, [&] { return acknowledged.size() >= kBeforeKill; }));
    }
    // The kill lands while the writers are still sending, so some creates are cut off mid-flight.
    service->kill();
    // The joins return because every writer stops once its connection fails.
    for (auto &writer : writers) {
        writer.join();
    }

    if (GetParam() == Backend::Sqlite) {
        auto db = Database::open(database, 1);
        const auto check = db->read([](Session &session) { return session.query("PRAGMA integrity_check"); });
        ASSERT_EQ(check.size(), 1u);
        EXPECT_EQ(check[0].text(0), "ok");
    }

    service = start();
    ASSERT_NE(port, 0);
    // A limit of 5000 asks for all customers in one page.
    const auto listed = HttpClient(port).send("GET", "/api/customers?limit=5000", std::string(), headers);
    ASSERT_EQ(listed.status, 200);
    std::map<std::string, std::string> stored;
    std::set<std::string> numbers;
    for (const auto &row : listed.json.value("data").toArray()) {
        const auto record = row.toObject();
        const auto number = record.value("customerCode").toString().toStdString();
        // insert().second is false when the code was already seen on another customer.
        EXPECT_TRUE(numbers.insert(number).second) << "number " << number << " given twice";
        stored[record.value("_id").toString().toStdString()] = number;
    }
    // Creates that were never answered may or may not have been stored, so only acknowledged ones
    // are required.
    for (const auto &create : acknowledged) {
        const auto found = stored.find(create.id);
        ASSERT_NE(found, stored.end()) << "acknowledged create " << create.id << " was lost";
        EXPECT_EQ(found->second, create.number);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CrashDuringCreates, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
