/*
 * Checks how the store behaves when things go wrong, on SQLite and PostgreSQL. Number cells refuse
 * non-numbers, a read keeps one snapshot while a write commits, a base currency that cannot be
 * read throws instead of defaulting, and notices PostgreSQL rejects are counted. SetUp gives each
 * parameterised test a fresh database and a randomly named probe table, which TearDown drops.
 * FailingSqlite puts a flag in front of SQLite's connect, so a group commit can be made to fail
 * and then recover. The last test starts a whole server and checks the permission bits on its data
 * folder and database files.
 */
#include "support/TestServer.h"

#include "server/core/Encoding.h"
#include "server/finance/ExchangeRates.h"
#include "server/store/Database.h"
#include "server/store/NoticeChannel.h"
#include "server/store/SqliteDatabase.h"

#include <sodium.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace tamarel::server::store;
using tamarel::server::randomId;
using tamarel::test::Backend;

// SQLite whose next connections can be made to fail, as a full disk or a lost
// file would.
class FailingSqlite final : public SqliteDatabase {
public:
    using SqliteDatabase::SqliteDatabase;
    // It is atomic because writer threads read it while the test thread clears it. It starts true,
    // so every connection fails until the test clears it.
    std::atomic<bool> failConnect{true};

protected:
    // While the flag is set, opening a connection throws StoreError. Once it is cleared,
    // connecting is left to SQLite.
    std::unique_ptr<Connection> connect() override
    {
        if (failConnect) {
            throw StoreError("cannot open a connection");
        }
        return SqliteDatabase::connect();
    }
};

class StoreHardening : public testing::TestWithParam<Backend> {
protected:
    // libsodium is initialised before randomId is first called. The SQLite file sits in a data
    // subfolder that does not exist yet.
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres && tamarel::test::postgresUrl().empty()) {
            GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
        }
        ASSERT_GE(sodium_init(), 0);
        folder = std::filesystem::temp_directory_path() / ("tamarel-hardening-" + randomId());
        location =
            GetParam() == Backend::Sqlite ? (folder / "data" / "tamarel.db").string() : tamarel::test::postgresUrl();
        db = Database::open(location, 4);
        table = "probe_" + randomId().substr(16); // the random tail: ids begin with the time
        db->write([&](Session &s) { s.execute("CREATE TABLE " + table + " (id TEXT PRIMARY KEY, n BIGINT, t TEXT)"); });
    }
    // When SetUp skipped the test, db is null and no table is dropped. The handle is released
    // before its folder is removed.
    void TearDown() override
    {
        if (db) {
            db->write([&](Session &s) { s.execute("DROP TABLE " + table); });
        }
        db.reset();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::string location;
    std::unique_ptr<Database> db;
    std::string table; // safe: made here from hex digits
};

// '7' reads as 7. The empty string, 'seven', '12abc' and NULL all throw instead of giving 0 or a
// leading-digits value.
TEST_P(StoreHardening, UnreadableNumbersAreAnErrorNeverZero)
{
    db->write([&](Session &s) {
        s.execute("INSERT INTO " + table +
                  " (id, n, t) VALUES ('number', 42, '7'), ('text', NULL, 'seven'), "
                  "('empty', NULL, ''), ('tail', NULL, '12abc')");
    });
    const auto cells = db->read([&](Session &s) { return s.query("SELECT id, n, t FROM " + table + " ORDER BY id"); });
    ASSERT_EQ(cells.size(), 4u);
    // empty, number, tail, text
    EXPECT_THROW(cells[0].integer(2), StoreError);
    EXPECT_EQ(cells[1].integer(1), 42);
    EXPECT_EQ(cells[1].integer(2), 7);
    EXPECT_THROW(cells[2].integer(2), StoreError);
    EXPECT_THROW(cells[3].integer(1), StoreError) << "NULL is no number";
    EXPECT_THROW(cells[3].integer(2), StoreError);
}

// A read of several statements sees one state of the database, even when a write
// commits between its statements.
TEST_P(StoreHardening, AReadSeesOneSnapshotAcrossItsStatements)
{
    // The other thread's write is joined while the read is still open, so it must commit without
    // waiting for the reader. The read's second SUM still sees only 'a' (1), while a later read
    // sees 1 + 10 = 11.
    db->write([&](Session &s) { s.execute("INSERT INTO " + table + " (id, n) VALUES ('a', 1)"); });
    const auto [before, after] = db->read([&](Session &s) {
        const auto first = s.query("SELECT SUM(n) FROM " + table).front().integer(0);
        std::thread([&] {
            db->write([&](Session &w) { w.execute("INSERT INTO " + table + " (id, n) VALUES ('b', 10)"); });
        }).join();
        const auto second = s.query("SELECT SUM(n) FROM " + table).front().integer(0);
        return std::pair{first, second};
    });
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(db->read([&](Session &s) { return s.query("SELECT SUM(n) FROM " + table).front().integer(0); }), 11);
}

// The base currency carries every figure of the books: one that cannot be read
// stops the work instead of passing for dirhams.
TEST_P(StoreHardening, ABaseCurrencyThatCannotBeReadIsAnErrorNotDirhams)
{
    // A record without baseCurrency gives AED, and " usd " is trimmed and upper-cased to USD. A
    // non-object body, a number, an unrecognised word and an empty string all throw.
    struct Case {
        const char *body;
        const char *currency; // nullptr: refused
    };
    const Case cases[] = {
        {R"({"name":"Old record"})", "AED"},
        {R"({"baseCurrency":" usd "})", "USD"},
        {R"([])", nullptr},
        {R"({"baseCurrency":5})", nullptr},
        {R"({"baseCurrency":"DOLLARS"})", nullptr},
        {R"({"baseCurrency":""})", nullptr},
    };
    // Each case gets its own organization, which is deleted before the next case.
    for (const auto &c : cases) {
        const auto orgId = randomId();
        db->write([&](Session &s) {
            s.execute("INSERT INTO organizations (id, name, body, created_by, created_at, updated_at) "
                      "VALUES (?, 'Acme', ?, 'test', 0, 0)",
                      {orgId, std::string(c.body)});
        });
        const auto read = [&] {
            return db->read([&](Session &s) { return tamarel::server::finance::baseCurrency(s, orgId); });
        };
        if (c.currency) {
            EXPECT_EQ(read(), c.currency) << c.body;
        } else {
            EXPECT_THROW(read(), StoreError) << c.body;
        }
        db->write([&](Session &s) { s.execute("DELETE FROM organizations WHERE id = ?", {orgId}); });
    }
    // An organization id with no row also throws.
    EXPECT_THROW(db->read([&](Session &s) { return tamarel::server::finance::baseCurrency(s, "missing"); }),
                 StoreError);
}

// Notices to the other processes that PostgreSQL refuses are counted, not lost unseen.
TEST_P(StoreHardening, RealtimeNoticesThatNeverLeaveAreCounted)
{
    if (GetParam() != Backend::Postgres) {
        GTEST_SKIP() << "only PostgreSQL carries notices between processes";
    }
    const auto channel = NoticeChannel::open(location, [](std::string_view) {});
    ASSERT_TRUE(channel);
    // 9000 bytes exceeds PostgreSQL's default NOTIFY payload limit of under 8000 bytes, so this
    // notice is rejected.
    channel->send(std::string(9000, 'x'));
    // The drop is counted off this thread, so the test polls for up to 20 seconds before checking
    // for exactly one drop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (channel->droppedNotices() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_EQ(channel->droppedNotices(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreHardening, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend> &each) {
                             return tamarel::test::backendName(each.param);
                         });

// Only SQLite commits writes in groups; a group whose connection cannot be opened
// fails its writers and hands on, instead of leaving every later write waiting.
TEST(GroupCommit, AConnectionThatCannotBeOpenedFailsItsGroupAndLaterWritesGoOn)
{
    // Built directly as FailingSqlite rather than through Database::open, so connections fail from
    // the very first write.
    ASSERT_GE(sodium_init(), 0);
    const auto folder = std::filesystem::temp_directory_path() / ("tamarel-group-" + randomId());
    {
        FailingSqlite db((folder / "t.db").string(), 4);
        std::atomic<int> failed{0};
        std::vector<std::thread> writers;
        // Six writers fail together. All six must come back with StoreError rather than leave one
        // waiting, so failed must reach 6 after the joins.
        for (int i = 0; i < 6; ++i) {
            writers.emplace_back([&] {
                try {
                    db.write([](Session &s) { s.execute("CREATE TABLE IF NOT EXISTS t (n INTEGER)"); });
                } catch (const StoreError &) {
                    ++failed;
                }
            });
        }
        for (auto &writer : writers) {
            writer.join();
        }
        EXPECT_EQ(failed.load(), 6);

        // The plain CREATE TABLE below must succeed, which shows that none of the failed writes
        // left table t behind.
        db.failConnect = false;
        db.write([](Session &s) {
            s.execute("CREATE TABLE t (n INTEGER)");
            s.execute("INSERT INTO t (n) VALUES (5)");
        });
        EXPECT_EQ(db.read([](Session &s) { return s.query("SELECT n FROM t").front().integer(0); }), 5);
    }
    std::filesystem::remove_all(folder);
}

// The database file holds every organization's books and password hashes.
TEST(DataFolder, TheServiceAloneReadsTheDatabaseAndItsFolder)
{
    // Signing up writes to the database, so the main file and its -wal and -shm files exist when
    // their modes are read.
    tamarel::test::TestServer server(Backend::Sqlite);
    server.signUp();
    // Masks st_mode down to its permission bits: 0700 for the folder and 0600 for each file, with
    // no access for group or others.
    const auto mode = [](const std::filesystem::path &path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 0777;
    };
    EXPECT_EQ(mode(server.dataDir()), 0700u);
    for (const char *name : {"tamarel.db", "tamarel.db-wal", "tamarel.db-shm"}) {
        EXPECT_EQ(mode(server.dataDir() / name), 0600u) << name;
    }
}

} // namespace
