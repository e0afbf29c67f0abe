/*
 * Tests the ledger over the API on both backends, using the fixture's helpers to post journal
 * entries, add accounts and read figures in fils. Manual entries must balance to the fils and name
 * the first field they cannot accept. Accounts are checked for the edits the books refuse:
 * duplicate codes, and changes to accounts with postings or to system accounts. Further tests
 * cover running balances in each account's normal direction, CSV export of names that start like
 * formulas, and opening balances posted once, with customer and vendor parties and the difference
 * in equity.
 */
#include "support/LedgerFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;

class LedgerAccounts : public LedgerFixture {};

TEST_P(LedgerAccounts, ManualEntriesBalanceToTheFilsAndNameWhatTheyRefuse)
{
    const auto cash = accountId("1000");
    const auto sales = accountId("4000");
    // Each line sets one side and zeroes the other; amounts stay raw JSON, so text, null, arrays
    // and booleans reach the server as sent.
    const auto debit = [](QString account, QJsonValue amount) {
        return QJsonObject{{"accountId", account}, {"debit", amount}, {"credit", 0}};
    };
    const auto credit = [](QString account, QJsonValue amount) {
        return QJsonObject{{"accountId", account}, {"debit", 0}, {"credit", amount}};
    };
    // Takes the first account of a second organization's chart: an id that exists, but not in the
    // fixture organization's books.
    const auto otherOrg = server->createOrganization(alice, "Other Books LLC");
    const auto foreign = dataOf(callIn(alice, otherOrg, "GET", "/api/accounts/"))
                             .value("accounts")
                             .toArray()
                             .first()
                             .toObject()
                             .value("_id")
                             .toString();

    struct Case {
        const char *what;
        QJsonArray lines;
        int status;
        const char *field;
    };
    // Both the number 100 and the text 100.00 are read. An imbalance of 0.01 is readable but
    // unbalanced (422, no field), while 99.996 has three decimals and is refused as unreadable on
    // its own field; the three-decimals case is refused the same way even when both sides agree.
    const Case cases[] = {
        {"balanced", {debit(cash, 100), credit(sales, "100.00")}, 201, ""},
        {"numeric text and numbers", {debit(cash, "1250.5"), credit(sales, 1000.25), credit(sales, 250.25)}, 201, ""},
        {"out by 0.01", {debit(cash, 100), credit(sales, 99.99)}, 422, ""},
        {"out by 0.004", {debit(cash, 100), credit(sales, 99.996)}, 400, "lines[1].credit"},
        {"one line", {debit(cash, 100)}, 400, "lines"},
        {"both sides on one line",
         {QJsonObject{{"accountId", cash}, {"debit", 5}, {"credit", 5}}, credit(sales, 0)},
         400,
         "lines[0].credit"},
        {"a line of nothing", {debit(cash, 100), credit(sales, 100), debit(cash, 0)}, 400, "lines[2].debit"},
        {"negative", {debit(cash, -100), credit(sales, -100)}, 400, "lines[0].debit"},
        {"another organization's account", {debit(cash, 100), credit(foreign, 100)}, 400, "lines[1].accountId"},
        {"no account", {debit("", 100), credit(sales, 100)}, 400, "lines[0].accountId"},
        {"thousands separator", {debit(cash, "1,000"), credit(sales, 1000)}, 400, "lines[0].debit"},
        {"letters", {debit(cash, "abc"), credit(sales, 1)}, 400, "lines[0].debit"},
        {"null", {debit(cash, QJsonValue::Null), credit(sales, 1)}, 400, "lines[0].debit"},
        {"NaN", {debit(cash, "NaN"), credit(sales, 1)}, 400, "lines[0].debit"},
        {"hexadecimal", {debit(cash, "0x10"), credit(sales, 16)}, 400, "lines[0].debit"},
        {"a list", {debit(cash, QJsonArray{1}), credit(sales, 1)}, 400, "lines[0].debit"},
        {"true", {debit(cash, true), credit(sales, 1)}, 400, "lines[0].debit"},
        {"three decimals", {debit(cash, "10.005"), credit(sales, "10.005")}, 400, "lines[0].debit"},
    };
    // Counts the accepted cases so the month's listing can show that no refused entry left
    // anything behind.
    int posted = 0;
    for (const auto &c : cases) {
        const auto reply = postEntry("2026-01-15", c.lines);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        EXPECT_EQ(reply.json.value("field").toString().toStdString(), c.field) << c.what;
        posted += reply.status == 201 ? 1 : 0;
    }
    // A date in day/month/year form is refused with date as the field.
    EXPECT_EQ(text(postEntry("15/01/2026", {debit(cash, 1), credit(sales, 1)}).json["field"]), "date");

    const auto entries =
        dataOf(in("GET", "/api/journal-entries/?startDate=2026-01-01&endDate=2026-01-31")).value("entries").toArray();
    ASSERT_EQ(entries.size(), posted);
    // Every listed entry is manual and balanced to the fils.
    for (const QJsonValue entry : entries) {
        EXPECT_EQ(text(entry["refType"]), "manual");
        EXPECT_EQ(fils(entry["totalDebit"]), fils(entry["totalCredit"]));
    }
    // A month of 13 in the filter is refused rather than read past.
    EXPECT_EQ(in("GET", "/api/journal-entries/?startDate=2026-13-01").status, 400);
}

TEST_P(LedgerAccounts, AccountsWithPostingsAndSystemAccountsKeepWhatTheBooksRelyOn)
{
    const auto stats = dataOf(in("GET", "/api/accounts/stats")).value("byType").toObject();
    EXPECT_EQ(stats, (QJsonObject{{"asset", 7}, {"liability", 6}, {"equity", 2}, {"income", 3}, {"expense", 5}}));

    const auto petty = addAccount("1020", "Petty Cash", "asset", "cash_bank");
    const auto fees = addAccount("4300", "Consulting Fees", "income", "other_income");
    const auto spare = addAccount("6400", "Spare", "expense");
    // An asset with the cash_bank sub-type is flagged as a bank account.
    EXPECT_TRUE(in("GET", "/api/accounts/" + petty).json["data"].toObject().value("isBankAccount").toBool());

    struct Refusal {
        const char *what;
        std::string method;
        std::string target;
        QJsonObject body;
        int status;
    };
    const auto bank = accountId("1010").toStdString();
    // Posts to 1020 and 4300 so both accounts hold postings for the refusals below; 6400 stays
    // unposted.
    ASSERT_EQ(postEntry("2026-01-02", {line("1020", "10", "0"), line("4300", "0", "10")}).status, 201);
    // Codes must be unique on create and on edit; accounts with postings keep their type and
    // cannot be deleted; a system account, 1010 here, keeps its code and type and cannot be
    // deleted.
    const Refusal refusals[] = {
        {"a code in use",
         "POST",
         "/api/accounts/",
         {{"accountCode", "1020"}, {"accountName", "Twin"}, {"accountType", "asset"}},
         409},
        {"an edit onto a code in use", "PUT", "/api/accounts/" + spare, {{"accountCode", "4300"}}, 409},
        {"no name", "POST", "/api/accounts/", {{"accountCode", "1030"}, {"accountType", "asset"}}, 400},
        {"an unknown type",
         "POST",
         "/api/accounts/",
         {{"accountCode", "1030"}, {"accountName", "X"}, {"accountType", "assets"}},
         400},
        {"a sub-type of another type",
         "POST",
         "/api/accounts/",
         {{"accountCode", "1030"}, {"accountName", "X"}, {"accountType", "asset"}, {"subType", "salaries"}},
         400},
        {"a name too long",
         "POST",
         "/api/accounts/",
         {{"accountCode", "1030"}, {"accountName", QString(121, 'x')}, {"accountType", "asset"}},
         400},
        {"deleting an account with postings", "DELETE", "/api/accounts/" + petty, {}, 422},
        {"a new type for an account with postings", "PUT", "/api/accounts/" + fees, {{"accountType", "expense"}}, 422},
        {"a new code for a system account", "PUT", "/api/accounts/" + bank, {{"accountCode", "1011"}}, 422},
        {"a new type for a system account", "PUT", "/api/accounts/" + bank, {{"accountType", "expense"}}, 422},
        {"deleting a system account", "DELETE", "/api/accounts/" + bank, {}, 422},
    };
    for (const auto &r : refusals) {
        const auto reply = in(r.method, r.target, r.body);
        EXPECT_EQ(reply.status, r.status) << r.what << ": " << reply.body;
    }
    // A missing name is refused with accountName as the field.
    EXPECT_EQ(text(in("POST", "/api/accounts/", {{"accountCode", "1030"}, {"accountType", "asset"}}).json["field"]),
              "accountName");

    // A system account can be renamed when the code sent is its current one.
    const auto renamed =
        in("PUT", "/api/accounts/" + bank, {{"accountName", "Emirates Bank"}, {"accountCode", "1010"}});
    EXPECT_EQ(renamed.status, 200) << renamed.body;
    EXPECT_EQ(text(renamed.json["data"]["accountName"]), "Emirates Bank");
    // An unposted expense account may change type; as a liability, its normal balance turns to
    // credit.
    const auto retyped = in("PUT", "/api/accounts/" + spare, {{"accountType", "liability"}});
    EXPECT_EQ(text(retyped.json["data"]["normalBalance"]), "credit") << retyped.body;
    EXPECT_EQ(in("DELETE", "/api/accounts/" + spare).status, 200);
    EXPECT_EQ(in("GET", "/api/accounts/" + spare).status, 404);
    // Another organization cannot reach the account even by its id; it gets not found.
    EXPECT_EQ(callIn(alice, server->createOrganization(alice, "Elsewhere LLC"), "GET", "/api/accounts/" + petty).status,
              404);
}

TEST_P(LedgerAccounts, AnAccountLedgerRunsInItsNormalDirection)
{
    // Posted out of date order: 500 in on the third, 120.40 out on the fifth, 0.60 in on the
    // fourth.
    ASSERT_EQ(postEntry("2026-01-03", {line("1010", "500", "0"), line("4000", "0", "500")}).status, 201);
    ASSERT_EQ(postEntry("2026-01-05", {line("6200", "120.40", "0"), line("1010", "0", "120.40")}).status, 201);
    ASSERT_EQ(postEntry("2026-01-04", {line("1010", "0.60", "0"), line("4000", "0", "0.60")}).status, 201);

    // Rows come in date order, not posting order, with a debit-positive running balance for an
    // asset: 50000, then 50060, then 50060 − 12040 = 38020 fils.
    const auto bank = dataOf(in("GET", "/api/accounts/" + accountId("1010").toStdString() + "/ledger"));
    EXPECT_EQ(fils(bank["balance"]), 38020);
    const auto rows = bank["rows"].toArray();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(text(rows[0]["date"]), "2026-01-03");
    EXPECT_EQ(fils(rows[1]["debit"]), 60);
    EXPECT_EQ(fils(rows[1]["runningBalance"]), 50060);
    EXPECT_EQ(fils(rows[2]["credit"]), 12040);
    EXPECT_EQ(fils(rows[2]["runningBalance"]), 38020);

    const auto sales = dataOf(in("GET", "/api/accounts/" + accountId("4000").toStdString() + "/ledger"));
    EXPECT_EQ(fils(sales["balance"]), 50060) << "income runs credit minus debit";

    // Starting the ledger on the fifth folds the earlier rows into one brought-forward row that
    // carries 50060.
    const auto later =
        dataOf(in("GET", "/api/accounts/" + accountId("1010").toStdString() + "/ledger?startDate=2026-01-05"))["rows"]
            .toArray();
    ASSERT_EQ(later.size(), 2);
    EXPECT_EQ(text(later[0]["description"]), "Balance brought forward");
    EXPECT_EQ(fils(later[0]["runningBalance"]), 50060);
    EXPECT_EQ(fils(later[1]["runningBalance"]), 38020);
}

TEST_P(LedgerAccounts, AnExportedNameNeverRunsAsAFormula)
{
    // An account name starting with = must come out of the export as text.
    addAccount("1030", "=HYPERLINK(\"http://x\")", "asset", "other_current_asset");
    ASSERT_EQ(postEntry("2026-01-03", {line("1030", "10", "0"), line("4000", "0", "10")}).status, 201);
    const auto csv = in("GET", "/api/accounts/trial-balance?startDate=2026-01-01&endDate=2026-01-31&format=csv").body;
    // The CSV quotes every field, doubles inner quotes and prefixes the name with an apostrophe,
    // so a spreadsheet does not read it as a formula.
    EXPECT_NE(csv.find("\"1030\",\"'=HYPERLINK(\"\"http://x\"\")\",\"asset\",\"10.00\""), std::string::npos) << csv;
}

TEST_P(LedgerAccounts, OpeningBalancesPostOnceWithPartiesAndTheDifferenceInEquity)
{
    // Taking 3200 here means the equity account created below must go to the next free code, 3201.
    addAccount("3200", "Partner Capital", "equity", "owners_equity");
    const auto customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"}});
    const auto vendor = addVendor("Desert Supplies");
    // Debits of 50000 + 20000.50 + 5000 receivable against 8000 payable leave 67000.50, which is
    // credited to equity; the zero line on 1500 posts nothing.
    const QJsonObject body{
        {"date", "2025-12-31"},
        {"lines", QJsonArray{line("1010", "50000", "0"), line("1200", "20000.50", "0"), line("1500", "0", "0")}},
        {"receivables", QJsonArray{QJsonObject{{"customerId", QString::fromStdString(customer)}, {"amount", 5000}}}},
        {"payables", QJsonArray{QJsonObject{{"vendorId", QString::fromStdString(vendor)}, {"amount", "8000"}}}},
    };
    const auto posted = in("POST", "/api/journal-entries/opening-balances", body);
    ASSERT_EQ(posted.status, 201) << posted.body;
    EXPECT_EQ(text(posted.json["data"]["refType"]), "opening_balance");

    const auto accounts = accountsByCode();
    ASSERT_TRUE(accounts.contains("3201")) << "opening balance equity takes the next free code";
    EXPECT_EQ(text(accounts.at("3201")["accountName"]), "Opening Balance Equity");
    EXPECT_TRUE(accounts.at("3201")["isSystem"].toBool());
    std::map<std::string, std::pair<tamarel::money::Fils, tamarel::money::Fils>> lines;
    for (const QJsonValue l : posted.json["data"]["lines"].toArray()) {
        lines[l["accountCode"].toString().toStdString()] = {fils(l["debit"]), fils(l["credit"])};
    }
    // Receivables post to 1100 and payables to 2000, one line each here; amounts are in fils.
    const std::map<std::string, std::pair<tamarel::money::Fils, tamarel::money::Fils>> expected = {
        {"1010", {5000000, 0}}, {"1200", {2000050, 0}}, {"1100", {500000, 0}},
        {"2000", {0, 800000}},  {"3201", {0, 6700050}},
    };
    EXPECT_EQ(lines, expected);
    // Reads, straight from the store and in account-code order, the journal lines that carry a
    // party id: the 1100 line names the customer and the 2000 line the vendor.
    const auto parties = database()->read([&](tamarel::server::store::Session &s) {
        return s.query("SELECT a.code, l.party_id FROM journal_lines l JOIN ledger_accounts a ON a.id = l.account_id "
                       "WHERE l.org_id = ? AND l.party_id <> '' ORDER BY a.code",
                       {org});
    });
    ASSERT_EQ(parties.size(), 2u);
    EXPECT_EQ(parties[0].text(1), customer);
    EXPECT_EQ(parties[1].text(1), vendor);

    // A second posting while the first one stands is a conflict.
    EXPECT_EQ(in("POST", "/api/journal-entries/opening-balances", body).status, 409);
    // Each refusal names its field: 1100 is reached only through receivables, an unknown party or
    // a party of the wrong kind (a customer id given as vendor) is refused, lines must move some
    // amount, and a date is required.
    const auto refusals = {
        std::pair{QJsonObject{{"date", "2025-12-31"}, {"lines", QJsonArray{line("1100", "10", "0")}}},
                  "lines[0].accountId"},
        std::pair{QJsonObject{{"date", "2025-12-31"},
                              {"receivables", QJsonArray{QJsonObject{{"customerId", "nobody"}, {"amount", 1}}}}},
                  "receivables[0].customerId"},
        std::pair{QJsonObject{{"date", "2025-12-31"},
                              {"payables",
                               QJsonArray{QJsonObject{{"vendorId", QString::fromStdString(customer)}, {"amount", 1}}}}},
                  "payables[0].vendorId"},
        std::pair{QJsonObject{{"date", "2025-12-31"}, {"lines", QJsonArray{line("1010", "0", "0")}}}, "lines"},
        std::pair{QJsonObject{{"lines", QJsonArray{line("1010", "1", "0")}}}, "date"},
    };
    for (const auto &[refused, field] : refusals) {
        const auto reply = in("POST", "/api/journal-entries/opening-balances", refused);
        EXPECT_EQ(reply.status, 400) << field << ": " << reply.body;
        EXPECT_EQ(reply.json["field"].toString().toStdString(), field);
    }

    // A plain member cannot remove opening balances; the owner can, once, after which there is
    // nothing left to remove.
    const auto viewer = join("member");
    EXPECT_EQ(callIn(viewer, "DELETE", "/api/journal-entries/opening-balances").status, 403);
    EXPECT_EQ(in("DELETE", "/api/journal-entries/opening-balances").status, 200);
    EXPECT_EQ(in("DELETE", "/api/journal-entries/opening-balances").status, 404);
    // After removal a new posting is allowed, and the bank ledger shows only its 10000 fils, with
    // nothing left from the first posting's 50000.
    const auto again = in("POST", "/api/journal-entries/opening-balances",
                          {{"date", "2026-01-01"}, {"lines", QJsonArray{line("1010", "100", "0")}}});
    EXPECT_EQ(again.status, 201) << again.body;
    const auto bank = dataOf(in("GET", "/api/accounts/" + accountId("1010").toStdString() + "/ledger"));
    EXPECT_EQ(fils(bank["balance"]), 10000) << "the first opening balances are reversed";
}

INSTANTIATE_TEST_SUITE_P(Backends, LedgerAccounts, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
