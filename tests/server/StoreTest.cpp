/*
 * Runs the storage contract against SQLite and PostgreSQL. Counters give unique, gap-free values
 * under concurrency and give a value back when its transaction rolls back. Updates carry the
 * version the writer last saw, duplicate numbers raise UniqueViolation, and lists filter on
 * columns or JSON fields, newest first. A filter field that is not a plain name is refused, and
 * migrations are not reapplied when the database is reopened. SetUp opens a fresh database and
 * inserts one organization under a random id; invoice() builds documents for it, so tests on a
 * shared PostgreSQL stay apart. A final plain test checks how ? placeholders become numbered ones.
 */
#include "support/TestServer.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/store/Counters.h"
#include "server/store/Database.h"
#include "server/store/Documents.h"
#include "server/store/Migrations.h"
#include "server/store/PostgresDatabase.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace tamarel::server::store;
using tamarel::server::randomId;
using tamarel::test::Backend;

// The storage contract, run on SQLite and on PostgreSQL alike.
class StoreContract : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres && tamarel::test::postgresUrl().empty()) {
            GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
        }
        ASSERT_GE(sodium_init(), 0);
        folder = std::filesystem::temp_directory_path() / ("tamarel-store-" + randomId());
        location = GetParam() == Backend::Sqlite ? (folder / "tamarel.db").string() : tamarel::test::postgresUrl();
        db = Database::open(location, 8);
        orgId = randomId();
        db->write([&](Session &s) {
            s.execute("INSERT INTO organizations (id, name, body, created_by, created_at, updated_at) "
                      "VALUES (?, 'Acme', '{}', 'test', 0, 0)",
                      {orgId});
        });
    }
    // Only the SQLite folder is removed. PostgreSQL rows stay, kept apart by each test's random
    // orgId.
    void TearDown() override
    {
        db.reset();
        std::filesystem::remove_all(folder);
    }

    // The body's customerId matches partyId, so the same customer can be found through the column
    // and through the JSON field. createdAt and updatedAt are set to the same moment.
    Document invoice(const std::string &number, const std::string &customer = "c1")
    {
        Document d;
        d.id = randomId();
        d.orgId = orgId;
        d.kind = "invoice";
        d.number = number;
        d.status = "unpaid";
        d.partyId = customer;
        d.body = R"({"customerId":")" + customer + R"(","currency":"AED","total":105})";
        d.createdAt = d.updatedAt = tamarel::server::Clock{}.nowMs();
        return d;
    }

    std::filesystem::path folder;
    std::string location;
    std::unique_ptr<Database> db;
    std::string orgId;
};

// Eight threads take 25 values each, 200 in total. They must all differ and run from 1 to 200 with
// no gaps. A peek afterwards gives 201, the next value, without taking it.
TEST_P(StoreContract, ConcurrentTakesNeverShareACounterValue)
{
    constexpr int kThreads = 8;
    constexpr int kTakes = 25;
    std::vector<std::vector<std::int64_t>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTakes; ++i) {
                taken[t].push_back(
                    db->write([&](Session &s) { return takeCounterValue(s, orgId, "invoice:2026", 1); }));
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    std::set<std::int64_t> values;
    for (const auto &list : taken) {
        values.insert(list.begin(), list.end());
    }
    EXPECT_EQ(values.size(), static_cast<std::size_t>(kThreads * kTakes));
    EXPECT_EQ(*values.begin(), 1);
    EXPECT_EQ(*values.rbegin(), kThreads * kTakes);
    EXPECT_EQ(db->read([&](Session &s) { return peekCounterValue(s, orgId, "invoice:2026", 1); }),
              kThreads * kTakes + 1);
}

// Concurrent writes may commit together (SQLite); one that fails, by its own
// exception or a refused statement, must take back only its own changes.
TEST_P(StoreContract, ConcurrentWritesThatFailAreUndoneAloneAndTheOthersCommit)
{
    constexpr int kThreads = 8;
    constexpr int kWrites = 30;
    db->write([&](Session &s) { insertDocument(s, invoice("TAKEN")); });
    std::mutex mutex;
    std::map<std::string, std::int64_t> committed; // number -> counter value
    std::set<std::string> failed;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                const auto number = "G-" + std::to_string(t) + "-" + std::to_string(i);
                try {
                    const auto value = db->write([&](Session &s) {
                        const auto taken = takeCounterValue(s, orgId, "grouped", 1);
                        insertDocument(s, invoice(number));
                        if (i % 3 == 1) {
                            throw std::runtime_error("refused after its changes");
                        }
                        if (i % 3 == 2 && t % 2 == 0) {
                            insertDocument(s, invoice("TAKEN"));
                        }
                        return taken;
                    });
                    std::lock_guard lock(mutex);
                    committed[number] = value;
                } catch (const std::exception &) {
                    std::lock_guard lock(mutex);
                    failed.insert(number);
                }
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    ASSERT_EQ(committed.size() + failed.size(), static_cast<std::size_t>(kThreads * kWrites));
    const auto stored = db->read([&](Session &s) { return listDocuments(s, orgId, "invoice", {}, 5000); });
    std::set<std::string> storedNumbers;
    for (const auto &document : stored) {
        storedNumbers.insert(document.number.value_or(""));
    }
    std::set<std::int64_t> values;
    for (const auto &[number, value] : committed) {
        EXPECT_TRUE(storedNumbers.contains(number)) << number;
        values.insert(value);
    }
    for (const auto &number : failed) {
        EXPECT_FALSE(storedNumbers.contains(number)) << number;
    }
    // Every committed number is stored, plus the one TAKEN invoice written before the threads
    // start.
    EXPECT_EQ(storedNumbers.size(), committed.size() + 1);
    // The counter moved once per committed write: failed ones gave theirs back.
    ASSERT_EQ(values.size(), committed.size());
    EXPECT_EQ(*values.begin(), 1);
    // The surviving values are exactly 1 to the number of commits, so no failed write kept a
    // value.
    EXPECT_EQ(*values.rbegin(), static_cast<std::int64_t>(committed.size()));
}

TEST_P(StoreContract, ACounterTakenInARolledBackTransactionIsGivenAgain)
{
    // The counter is taken and the write then throws. Rolling back returns 1, so the next take
    // gets 1 again.
    EXPECT_THROW(db->write([&](Session &s) {
        takeCounterValue(s, orgId, "quote", 1);
        throw std::runtime_error("the create failed after numbering");
    }),
                 std::runtime_error);
    EXPECT_EQ(db->write([&](Session &s) { return takeCounterValue(s, orgId, "quote", 1); }), 1);
}

TEST_P(StoreContract, AStaleVersionDoesNotOverwrite)
{
    auto document = invoice("INV-1");
    db->write([&](Session &s) { insertDocument(s, document); });
    document.version = 2;
    document.status = "paid";
    // The third argument is the version the caller read: 1 matches the stored version, so the
    // update stores version 2.
    EXPECT_EQ(db->write([&](Session &s) { return updateDocument(s, document, 1); }), UpdateOutcome::Updated);
    document.version = 2;
    document.status = "void";
    // The stored version is now 2, so a second write expecting 1 is refused as Stale and the
    // status stays paid.
    EXPECT_EQ(db->write([&](Session &s) { return updateDocument(s, document, 1); }), UpdateOutcome::Stale);
    const auto stored = db->read([&](Session &s) { return findDocument(s, orgId, "invoice", document.id); });
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->status, "paid");
    document.id = randomId();
    // An id with no stored document gives Missing rather than Stale.
    EXPECT_EQ(db->write([&](Session &s) { return updateDocument(s, document, 1); }), UpdateOutcome::Missing);
}

TEST_P(StoreContract, ADuplicateNumberIsAUniqueViolation)
{
    db->write([&](Session &s) { insertDocument(s, invoice("INV-7")); });
    EXPECT_THROW(db->write([&](Session &s) { insertDocument(s, invoice("INV-7")); }), UniqueViolation);
}

TEST_P(StoreContract, ListsFilterOnColumnsAndJsonFieldsNewestFirst)
{
    auto first = invoice("INV-1", "c1");
    auto second = invoice("INV-2", "c2");
    auto third = invoice("INV-3", "c1");
    // createdAt values one millisecond apart make the newest-first order definite: INV-3, then
    // INV-2, then INV-1.
    second.createdAt = first.createdAt + 1;
    third.createdAt = first.createdAt + 2;
    db->write([&](Session &s) {
        for (const auto &d : {first, second, third}) {
            insertDocument(s, d);
        }
    });
    const auto byParty = db->read([&](Session &s) {
        // Filters on the partyId column: c1 matches INV-3 and INV-1, newest first.
        return listDocuments(s, orgId, "invoice", {{DocumentColumn::PartyId, {}, "c1"}}, 100);
    });
    ASSERT_EQ(byParty.size(), 2u);
    EXPECT_EQ(byParty[0].number, "INV-3");
    EXPECT_EQ(byParty[1].number, "INV-1");
    const auto byField = db->read([&](Session &s) {
        // With no column given, the filter goes to the body's customerId field; only INV-2 carries
        // c2.
        return listDocuments(s, orgId, "invoice", {{std::nullopt, "customerId", "c2"}}, 100);
    });
    ASSERT_EQ(byField.size(), 1u);
    EXPECT_EQ(byField[0].number, "INV-2");
    // A limit of 1 keeps only the newest invoice.
    const auto limited = db->read([&](Session &s) { return listDocuments(s, orgId, "invoice", {}, 1); });
    ASSERT_EQ(limited.size(), 1u);
    EXPECT_EQ(limited[0].number, "INV-3");
}

TEST_P(StoreContract, AFilterFieldThatIsNotANameIsRefused)
{
    // A field made of quotes and SQL text must be rejected before any query runs. The rejection is
    // an ApiError with status 400 that names the field.
    const std::string field = "x') OR 1=1 --";
    try {
        db->read([&](Session &s) { return listDocuments(s, orgId, "invoice", {{std::nullopt, field, "1"}}, 100); });
        ADD_FAILURE() << "the filter was run";
    } catch (const tamarel::server::ApiError &error) {
        EXPECT_EQ(error.status(), 400);
        EXPECT_EQ(error.field(), field);
    }
}

// Reopening the same location must add no migration rows, and the highest recorded version must
// equal schemaVersion().
TEST_P(StoreContract, MigrationsApplyOnce)
{
    const auto versionsNow = [this] {
        return db->read([](Session &s) { return s.query("SELECT COUNT(*), MAX(version) FROM schema_migrations"); });
    };
    const auto before = versionsNow();
    db.reset();
    db = Database::open(location, 2);
    const auto after = versionsNow();
    EXPECT_EQ(after.front().integer(0), before.front().integer(0));
    EXPECT_EQ(after.front().integer(1), schemaVersion());
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreContract, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return tamarel::test::backendName(c.param); });

// A ? inside single quotes is left alone. The others are numbered $1 and $2 in the order they
// appear.
TEST(PostgresPlaceholders, QuestionMarksInsideQuotesStay)
{
    EXPECT_EQ(tamarel::server::store::numberPlaceholders("SELECT '?', a FROM t WHERE b = ? AND c = ?"),
              "SELECT '?', a FROM t WHERE b = $1 AND c = $2");
}

} // namespace
