/*
 * Tests backups of one organization, through the /api/backups routes and directly against the
 * store. tablesWithOrgId and everythingOf read the database catalogue to dump every row of an
 * organization as sorted text, so the state before and after a restore can be compared exactly.
 * The tests cover running, listing and downloading a backup in its slot (1 to 30), who may reach
 * backups, the typed confirmation a restore needs, leaving other organizations untouched,
 * accounting for every table, and a daily schedule shared by two database handles through a lease.
 */
#include "support/BooksFixture.h"

#include "server/backups/BackupSchedule.h"
#include "server/backups/Backups.h"
#include "server/backups/OrgTables.h"

#include <QJsonArray>

#include <algorithm>
#include <map>
#include <vector>

namespace {

using namespace tamarel::test;
using namespace tamarel::server;

// 3,600,000 milliseconds.
constexpr std::int64_t kHourMs = 60 * 60 * 1000;

// Every table of the database with an `org_id` column, from its catalogue.
std::vector<std::string> tablesWithOrgId(store::Session &session)
{
    std::vector<std::string> tables;
    // Each dialect keeps its column catalogue differently, so the query is chosen per backend.
    const auto rows = session.dialect() == store::Dialect::Postgres
                          ? session.query("SELECT table_name FROM information_schema.columns "
                                          "WHERE table_schema = current_schema() AND column_name = 'org_id'")
                          : session.query("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                                          "WHERE m.type = 'table' AND c.name = 'org_id'");
    for (const auto &row : rows) {
        tables.push_back(row.text(0));
    }
    // Sorted so that comparisons do not depend on the order the catalogue returns.
    std::sort(tables.begin(), tables.end());
    return tables;
}

// Everything stored under one organization, every table and every column, as text.
std::map<std::string, std::vector<std::string>> everythingOf(store::Session &session, const std::string &orgId)
{
    std::map<std::string, std::vector<std::string>> dump;
    auto tables = tablesWithOrgId(session);
    // The organization row has no org_id and is matched by its own id.
    tables.push_back("organizations");
    for (const auto &table : tables) {
        const auto key = table == "organizations" ? "id" : "org_id";
        const auto columns = session.dialect() == store::Dialect::Postgres
                                 ? session.query("SELECT column_name FROM information_schema.columns WHERE "
                                                 "table_schema = current_schema() AND table_name = ?",
                                                 {table})
                                 : session.query("SELECT name FROM pragma_table_info(?)", {table});
        std::string list;
        // Joins every column into one text per row. For columns a and b this gives COALESCE(CAST(a
        // AS TEXT), 'NULL') || '|' || COALESCE(CAST(b AS TEXT), 'NULL'), so a NULL does not blank
        // out the whole row.
        for (const auto &column : columns) {
            list += (list.empty() ? "" : " || '|' || ") + std::string("COALESCE(CAST(") + column.text(0) +
                    " AS TEXT), 'NULL')";
        }
        auto &rows = dump[table];
        for (const auto &row : session.query("SELECT " + list + " FROM " + table + " WHERE " + key + " = ?", {orgId})) {
            rows.push_back(row.text(0));
        }
        // Row order in storage may change after a restore, so rows are compared sorted.
        std::sort(rows.begin(), rows.end());
    }
    return dump;
}

class Backups : public BooksFixture {
protected:
    Reply backupsCall(const Account &who, const std::string &orgId, const std::string &method,
                      const std::string &target, const QJsonObject &body = {})
    {
        return callIn(who, orgId, method, "/api/backups/" + target, body);
    }
    Reply restore(const Account &who, const std::string &orgId, int slot, const QJsonObject &body)
    {
        return backupsCall(who, orgId, "POST", std::to_string(slot) + "/restore", body);
    }
    int todaySlot() { return dataOf(backupsCall(alice, org, "GET", "")).value("todaySlot").toInt(); }
    int invoiceCount(const Account &who, const std::string &orgId)
    {
        return static_cast<int>(callIn(who, orgId, "GET", "/api/invoices")
                                    .json.value("data")
                                    .toObject()
                                    .value("invoices")
                                    .toArray()
                                    .size());
    }
    std::string database() const
    {
        // The SQLite file in the server's data directory, or the Postgres URL, so a second handle
        // can open the same store.
        return GetParam() == Backend::Sqlite ? (server->dataDir() / "tamarel.db").string() : postgresUrl();
    }
};

TEST_P(Backups, BackUpNowFillsTodaysSlotAndDownloadsAsAWorkbook)
{
    createInvoice({productLine("1", "100", "0", "fixed", 5)}, "unpaid");
    const auto run = backupsCall(alice, org, "POST", "run");
    ASSERT_EQ(run.status, 200) << run.body;
    EXPECT_EQ(run.message(), "Backup completed");

    const auto listing = dataOf(backupsCall(alice, org, "GET", ""));
    const auto slot = listing.value("todaySlot").toInt();
    EXPECT_GE(slot, 1);
    EXPECT_LE(slot, 30);
    EXPECT_FALSE(listing.value("nextScheduledLabel").toString().isEmpty());
    const auto backups = listing.value("backups").toArray();
    ASSERT_EQ(backups.size(), 1);
    const auto backup = backups.first().toObject();
    EXPECT_EQ(backup.value("slot").toInt(), slot);
    EXPECT_EQ(backup.value("status").toString(), "success");
    EXPECT_GT(backup.value("sizeBytes").toDouble(), 0);
    // Two kinds of data at least: the invoice's own table and the ledger it writes.
    EXPECT_GE(backup.value("collections").toInt(), 2) << "the invoice kind and the ledger at least";

    const auto workbook = backupsCall(alice, org, "GET", std::to_string(slot) + "/download");
    ASSERT_EQ(workbook.status, 200) << workbook.body;
    EXPECT_EQ(workbook.header("content-type"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    EXPECT_TRUE(workbook.body.starts_with("PK")) << "an .xlsx is a zip archive";

    // The slot after today's, with 30 wrapping to 1, has no backup yet and answers 404.
    const auto empty = slot % 30 + 1;
    EXPECT_EQ(backupsCall(alice, org, "GET", std::to_string(empty) + "/download").status, 404);
    // Out of range or not a plain number, each slot answers 400.
    for (const auto *wrong : {"0", "31", "1x", "-1"}) {
        EXPECT_EQ(backupsCall(alice, org, "GET", std::string(wrong) + "/download").status, 400) << wrong;
    }
}

TEST_P(Backups, OnlyOwnersAndAdminsReachBackups)
{
    ASSERT_EQ(backupsCall(alice, org, "POST", "run").status, 200);
    const auto slot = todaySlot();
    const auto rep = join("sales_rep");
    EXPECT_EQ(backupsCall(rep, org, "GET", "").status, 403);
    EXPECT_EQ(backupsCall(rep, org, "POST", "run").status, 403);
    EXPECT_EQ(backupsCall(rep, org, "GET", std::to_string(slot) + "/download").status, 403);
    // The confirmation is correct, so the 403 comes from the sales_rep role alone.
    EXPECT_EQ(restore(rep, org, slot, {{"confirm", true}, {"confirmName", "Acme Trading LLC"}}).status, 403);

    const auto admin = join("admin", "admin");
    // An admin may restore, not only the owner.
    EXPECT_EQ(restore(admin, org, slot, {{"confirm", true}, {"confirmName", "Acme Trading LLC"}}).status, 200);
}

TEST_P(Backups, ARestoreNeedsItsTypedConfirmation)
{
    createInvoice({productLine("1", "100", "0", "fixed", 5)}, "unpaid");
    ASSERT_EQ(backupsCall(alice, org, "POST", "run").status, 200);
    createInvoice({productLine("1", "100", "0", "fixed", 5)}, "unpaid");
    const auto slot = todaySlot();
    // No confirmation, a non-boolean confirm, no name, and a name that is not the organization's
    // full name are each refused.
    for (const auto &body : {QJsonObject{}, QJsonObject{{"confirm", "yes"}, {"confirmName", "Acme Trading LLC"}},
                             QJsonObject{{"confirm", true}}, QJsonObject{{"confirm", true}, {"confirmName", "Acme"}}}) {
        EXPECT_EQ(restore(alice, org, slot, body).status, 400);
    }
    // Two invoices remain, including the one made after the backup.
    EXPECT_EQ(invoiceCount(alice, org), 2) << "a refused restore changes nothing";
}

TEST_P(Backups, RestoringOneOrganizationLeavesAnotherByteForByte)
{
    auto bob = server->signUpAndIn("bob");
    const auto bobOrg = server->createOrganization(bob, "Bob Supplies");
    const auto bobInvoice = [&] {
        const auto reply =
            callIn(bob, bobOrg, "POST", "/api/invoices",
                   {{"lineItems", QJsonArray{productLine("3", "40", "0", "fixed", 5)}}, {"status", "unpaid"}});
        // A failed ASSERT here leaves only the lambda, and the test goes on.
        ASSERT_EQ(reply.status, 201) << reply.body;
    };
    bobInvoice();
    const auto item = addItem("Cable", 10);
    createInvoice({productLine("2", "100", "0", "fixed", 5, item)}, "unpaid");
    ASSERT_EQ(backupsCall(alice, org, "POST", "run").status, 200);
    ASSERT_EQ(backupsCall(bob, bobOrg, "POST", "run").status, 200);
    // The dump of alice's organization as it was backed up.
    const auto aliceBackedUp = readStore([&](store::Session &s) { return everythingOf(s, org); });

    // After the backups: more business on both sides, and a change of roles.
    createInvoice({productLine("5", "100", "0", "fixed", 5, item)}, "unpaid");
    addCustomer({{"customerDisplayName", "Late Customer"}});
    const auto rep = join("sales_rep");
    bobInvoice();
    const auto bobBefore = readStore([&](store::Session &s) { return everythingOf(s, bobOrg); });
    // 10 on hand, less 2 and then 5 sold, leaves 3.
    EXPECT_EQ(onHand(item), 3);

    const auto restored = restore(alice, org, todaySlot(), {{"confirm", true}, {"confirmName", "Acme Trading LLC"}});
    ASSERT_EQ(restored.status, 200) << restored.body;
    EXPECT_EQ(restored.message(), "Restore complete");

    EXPECT_EQ(readStore([&](store::Session &s) { return everythingOf(s, bobOrg); }), bobBefore);
    EXPECT_EQ(invoiceCount(alice, org), 1);
    // Back to 10 less the 2 sold before the backup.
    EXPECT_EQ(onHand(item), 8);
    auto aliceNow = readStore([&](store::Session &s) { return everythingOf(s, org); });
    for (const auto &table : backups::backedUpTables()) {
        EXPECT_EQ(aliceNow[table], aliceBackedUp.at(table)) << table;
    }
    // Alice and the rep who joined after the backup: memberships are not rolled back, so the rep
    // still gets in.
    EXPECT_EQ(aliceNow["memberships"].size(), 2u) << "who may enter is not taken back";
    EXPECT_EQ(callIn(rep, "GET", "/api/customers").status, 200);
}

TEST_P(Backups, EveryTableOfAnOrganizationIsBackedUpOrNamedAsLeftOut)
{
    const auto tables = readStore([](store::Session &s) { return tablesWithOrgId(s); });
    for (const auto &table : tables) {
        const auto &kept = backups::backedUpTables();
        const auto &left = backups::tablesLeftOut();
        // A table that is neither kept nor named as left out makes this fail, so a new table with
        // org_id must be put in one list.
        EXPECT_TRUE(std::find(kept.begin(), kept.end(), table) != kept.end() ||
                    std::find(left.begin(), left.end(), table) != left.end())
            << table << " holds organizations' rows that backups neither keep nor name as left out";
    }
}

TEST_P(Backups, TheDailyRunHappensOnceAcrossProcessesAndAgainWhenALeaseRunsOut)
{
    const auto first = store::Database::open(database(), 2);
    const auto second = store::Database::open(database(), 2);
    first->write([](store::Session &s) {
        // Clears the daily row so that no day counts as done and no lease is held.
        s.execute("UPDATE backup_schedule SET last_day = '', holder = '', lease_until = 0 WHERE name = 'daily'");
    });
    backups::BackupSchedule one(*first, server->clock());
    backups::BackupSchedule other(*second, server->clock());
    // The test clock starts just after midnight in the UAE: nothing is due before two.
    EXPECT_FALSE(one.runDue());
    server->clock().advance(2 * kHourMs);
    // Once it is due, one handle claims the day, and neither handle runs it again.
    EXPECT_TRUE(one.runDue());
    EXPECT_FALSE(other.runDue());
    EXPECT_FALSE(one.runDue());
    const auto listing = dataOf(backupsCall(alice, org, "GET", ""));
    ASSERT_EQ(listing.value("backups").toArray().size(), 1);
    // The next scheduled slot is the one after today's, with 30 wrapping to 1.
    EXPECT_EQ(listing.value("nextScheduledSlot").toInt(), listing.value("todaySlot").toInt() % 30 + 1);

    // Tomorrow a process takes the lease and stops without finishing.
    server->clock().advance(24 * kHourMs);
    // A lease held for 15 minutes by a holder that never finishes.
    first->write([&](store::Session &s) {
        s.execute("UPDATE backup_schedule SET holder = 'stopped', lease_until = ? WHERE name = 'daily'",
                  {server->clock().nowMs() + 15 * 60 * 1000});
    });
    // The other handle waits while the lease is valid, and runs once it has run out 16 minutes
    // later.
    EXPECT_FALSE(other.runDue());
    server->clock().advance(16 * 60 * 1000);
    EXPECT_TRUE(other.runDue());
    EXPECT_FALSE(one.runDue());
    alice = signedInAgain(alice);
    // The run taken over from the stopped holder adds a second backup.
    EXPECT_EQ(dataOf(backupsCall(alice, org, "GET", "")).value("backups").toArray().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, Backups, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
