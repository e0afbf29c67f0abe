/*
 * Builds a small ledger by hand and checks the four financial statements against figures worked
 * out from it, on both backends. SetUp posts opening balances dated 2025-12-31 and thirteen
 * journal entries, twelve in January 2026 and one in February, so January ranges leave the opening
 * out and a February date shows how a later entry moves the sheet. Fils values are hundredths, as
 * the CSV shows: 2255000 is 22550.00. The tests read the JSON reports, then the CSV exports and
 * date checks, and finally reverse the opening balances.
 */
#include "support/LedgerFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using namespace tamarel::test;
using tamarel::money::Fils;

// A trading company's first month, entered by hand: opening balances on the last
// day of 2025, then January's sales, purchases, payments, a loan, the owner's money,
// salaries and a transfer between cash and bank, and one sale in February. Every
// figure below is worked out by hand from these entries.
class Statements : public LedgerFixture {
protected:
    void SetUp() override
    {
        // If the base setup leaves no server, nothing is posted and each test runs without the
        // ledger.
        LedgerFixture::SetUp();
        if (!server) {
            return;
        }
        // The loan account must exist before the entry on 2026-01-29 posts to 2500.
        addAccount("2500", "Bank Loan", "liability", "long_term_liability");
        const auto customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"}});
        const auto vendor = addVendor("Desert Supplies");
        // Debits 1010, 1200 and 1500 by 50000, 20000 and 30000, with 5000 owed by the customer and
        // 8000 owed to the vendor; the sheet later shows Opening Balance Equity at 100000 + 5000 −
        // 8000 = 97000.00.
        const auto opening = in(
            "POST", "/api/journal-entries/opening-balances",
            {{"date", "2025-12-31"},
             {"lines", QJsonArray{line("1010", "50000", "0"), line("1200", "20000", "0"), line("1500", "30000", "0")}},
             {"receivables",
              QJsonArray{QJsonObject{{"customerId", QString::fromStdString(customer)}, {"amount", 5000}}}},
             {"payables", QJsonArray{QJsonObject{{"vendorId", QString::fromStdString(vendor)}, {"amount", 8000}}}}});
        ASSERT_EQ(opening.status, 201) << opening.body;

        // Each pair is a date and balanced lines of account, debit and credit; the first debits
        // 1100 by 10500 against 10000 to 4000 and 500 to 2100.
        const std::vector<std::pair<const char *, QJsonArray>> month = {
            {"2026-01-05", {line("1100", "10500", "0"), line("4000", "0", "10000"), line("2100", "0", "500")}},
            {"2026-01-05", {line("5000", "6000", "0"), line("1200", "0", "6000")}},
            {"2026-01-10", {line("1000", "1050", "0"), line("4000", "0", "1000"), line("2100", "0", "50")}},
            {"2026-01-12", {line("1200", "4000", "0"), line("1300", "200", "0"), line("2000", "0", "4200")}},
            {"2026-01-15", {line("1010", "7500", "0"), line("1100", "0", "7500")}},
            {"2026-01-20", {line("2000", "8000", "0"), line("1010", "0", "8000")}},
            {"2026-01-25", {line("6200", "3000", "0"), line("1010", "0", "3000")}},
            {"2026-01-28", {line("1500", "2500", "0"), line("1010", "0", "2500")}},
            {"2026-01-29", {line("1010", "10000", "0"), line("2500", "0", "10000")}},
            {"2026-01-30", {line("1010", "5000", "0"), line("3000", "0", "5000")}},
            {"2026-01-31", {line("6100", "2250.50", "0"), line("1000", "0", "1000"), line("1010", "0", "1250.50")}},
            {"2026-01-31", {line("1010", "50", "0"), line("1000", "0", "50")}},
            {"2026-02-02", {line("1000", "105", "0"), line("4000", "0", "100"), line("2100", "0", "5")}},
        };
        // Every entry must post with 201, and a refused one stops the setup, reporting its date
        // and body.
        for (const auto &[date, lines] : month) {
            const auto posted = postEntry(date, lines);
            ASSERT_EQ(posted.status, 201) << date << ": " << posted.body;
        }
    }

    // Reads a report and unwraps its data object.
    QJsonObject report(const std::string &target) { return dataOf(in("GET", target)); }

    // code or name → balance of a section's rows.
    static std::vector<std::pair<std::string, Fils>> rowsOf(const QJsonValue &section, const char *key)
    {
        std::vector<std::pair<std::string, Fils>> rows;
        // Rows keep the report's order, so the vector comparisons below also check ordering.
        for (const QJsonValue row : section["rows"].toArray()) {
            rows.emplace_back(text(row[QLatin1String(key)]), fils(row["balance"]));
        }
        return rows;
    }
};

TEST_P(Statements, TrialBalanceOfJanuary)
{
    // January only: 1010 is debited 7500 + 10000 + 5000 + 50 = 22550.00 and credited 8000 + 3000 +
    // 2500 + 1250.50 = 14750.50, a balance of 7799.50. Its opening debit is dated 2025 and
    // excluded. Balance is debit minus credit, so credit-side accounts come out negative.
    const auto balance = report("/api/accounts/trial-balance?startDate=2026-01-01&endDate=2026-01-31");
    using Row = std::tuple<std::string, std::string, Fils, Fils, Fils>;
    const std::vector<Row> expected = {
        {"1000", "asset", 105000, 105000, 0},
        {"1010", "asset", 2255000, 1475050, 779950},
        {"1100", "asset", 1050000, 750000, 300000},
        {"1200", "asset", 400000, 600000, -200000},
        {"1300", "asset", 20000, 0, 20000},
        {"1500", "asset", 250000, 0, 250000},
        {"2000", "liability", 800000, 420000, 380000},
        {"2100", "liability", 0, 55000, -55000},
        {"2500", "liability", 0, 1000000, -1000000},
        {"3000", "equity", 0, 500000, -500000},
        {"4000", "income", 0, 1100000, -1100000},
        {"5000", "expense", 600000, 0, 600000},
        {"6100", "expense", 225050, 0, 225050},
        {"6200", "expense", 300000, 0, 300000},
    };
    std::vector<Row> rows;
    for (const QJsonValue row : balance["rows"].toArray()) {
        rows.emplace_back(text(row["accountCode"]), text(row["accountType"]), fils(row["totalDebit"]),
                          fils(row["totalCredit"]), fils(row["balance"]));
    }
    EXPECT_EQ(rows, expected);
    // Debit and credit totals both reach 60050.50, since every entry is balanced.
    EXPECT_EQ(fils(balance["grandDebit"]), 6005050);
    EXPECT_EQ(fils(balance["grandCredit"]), 6005050);
}

TEST_P(Statements, ProfitAndLossOfJanuary)
{
    const auto statement = report("/api/reports/profit-loss?startDate=2026-01-01&endDate=2026-01-31");
    // Income is 10000 + 1000 = 11000.00 from the January sales, expenses 6000 + 2250.50 + 3000 =
    // 11250.50, so net profit is −250.50.
    EXPECT_EQ(rowsOf(statement["income"], "accountCode"),
              (std::vector<std::pair<std::string, Fils>>{{"4000", 1100000}}));
    EXPECT_EQ(fils(statement["income"]["total"]), 1100000);
    EXPECT_EQ(rowsOf(statement["expense"], "accountCode"),
              (std::vector<std::pair<std::string, Fils>>{{"5000", 600000}, {"6100", 225050}, {"6200", 300000}}));
    EXPECT_EQ(fils(statement["expense"]["total"]), 1125050);
    EXPECT_EQ(fils(statement["netProfit"]), -25050);
}

TEST_P(Statements, BalanceSheetCarriesTheEarningsInEquityAndBalances)
{
    // Balances run up to the date and include the opening: Bank Account is 50000 + 7799.50 =
    // 57799.50 and receivables 5000 + 3000 = 8000.00.
    const auto sheet = report("/api/reports/balance-sheet?asOf=2026-01-31");
    EXPECT_EQ(rowsOf(sheet["assets"], "accountName"), (std::vector<std::pair<std::string, Fils>>{
                                                          {"Bank Account", 5779950},
                                                          {"Accounts Receivable", 800000},
                                                          {"Inventory", 1800000},
                                                          {"Input VAT Recoverable", 20000},
                                                          {"Fixed Assets", 3250000},
                                                      }));
    EXPECT_EQ(rowsOf(sheet["liabilities"], "accountName"),
              (std::vector<std::pair<std::string, Fils>>{
                  {"Accounts Payable", 420000}, {"Output VAT 5%", 55000}, {"Bank Loan", 1000000}}));
    // January's loss of −250.50 sits in equity as Current Year Earnings, so assets of 116499.50
    // equal liabilities of 14750.00 plus equity of 101749.50.
    EXPECT_EQ(rowsOf(sheet["equity"], "accountName"),
              (std::vector<std::pair<std::string, Fils>>{
                  {"Owner's Equity", 500000}, {"Opening Balance Equity", 9700000}, {"Current Year Earnings", -25050}}));
    EXPECT_EQ(fils(sheet["liabilities"]["total"]), 1475000);
    EXPECT_EQ(fils(sheet["equity"]["total"]), 10174950);
    EXPECT_EQ(fils(sheet["totalAssets"]), 11649950);
    EXPECT_EQ(fils(sheet["totalLiabEquity"]), 11649950);
    EXPECT_TRUE(sheet["balanced"].toBool());

    // By the end of February the 105 sale adds 105.00 to assets and 100.00 of income, moving
    // earnings from −250.50 to −150.50.
    const auto february = report("/api/reports/balance-sheet?asOf=2026-02-28");
    EXPECT_EQ(fils(february["totalAssets"]), 11660450);
    EXPECT_EQ(rowsOf(february["equity"], "accountName").back(),
              (std::pair<std::string, Fils>{"Current Year Earnings", -15050}));
    EXPECT_TRUE(february["balanced"].toBool());
}

TEST_P(Statements, CashFlowOfJanuaryByTheOtherSideOfEachEntry)
{
    // Cash opens at 50000.00. Investing is the 2500 fixed-asset purchase and financing the 10000
    // loan plus the owner's 5000. With operating at −4700.50, the three sum to the 7799.50 net
    // change and a close of 57799.50.
    const auto flow = report("/api/reports/cash-flow?startDate=2026-01-01&endDate=2026-01-31");
    const std::vector<std::pair<const char *, Fils>> expected = {
        {"opening", 5000000},   {"operating", -470050}, {"investing", -250000},
        {"financing", 1500000}, {"netChange", 779950},  {"closing", 5779950},
    };
    for (const auto &[figure, amount] : expected) {
        EXPECT_EQ(fils(flow[QLatin1String(figure)]), amount) << figure;
    }
}

TEST_P(Statements, ExportsAreQuotedCsvAndDatesAreChecked)
{
    // The CSV starts with a UTF-8 byte order mark and a quoted title, ends lines with CRLF, quotes
    // every field and writes amounts with two decimals, so 2255000 appears as 22550.00.
    const auto csv = in("GET", "/api/accounts/trial-balance?startDate=2026-01-01&endDate=2026-01-31&format=csv");
    ASSERT_EQ(csv.status, 200);
    EXPECT_EQ(csv.header("Content-Type"), "text/csv; charset=utf-8");
    EXPECT_TRUE(csv.body.starts_with("\xEF\xBB\xBF\"Trial Balance\"\r\n")) << csv.body;
    EXPECT_NE(csv.body.find("\r\n\"1010\",\"Bank Account\",\"asset\",\"22550.00\",\"14750.50\",\"7799.50\"\r\n"),
              std::string::npos)
        << csv.body;
    EXPECT_NE(csv.body.find("\"\",\"TOTAL\",\"\",\"60050.50\",\"60050.50\",\"0.00\"\r\n"), std::string::npos);

    const auto equity = in("GET", "/api/reports/balance-sheet?asOf=2026-01-31&format=csv").body;
    EXPECT_NE(equity.find("\"Equity\",\"Owner's Equity\",\"5000.00\""), std::string::npos) << equity;
    EXPECT_NE(equity.find("\"Equity\",\"Current Year Earnings\",\"-250.50\""), std::string::npos) << equity;
    const auto flow = in("GET", "/api/reports/cash-flow?startDate=2026-01-01&endDate=2026-01-31&format=csv").body;
    EXPECT_NE(flow.find("\"Operating activities\",\"-4700.50\""), std::string::npos) << flow;
    const auto loss = in("GET", "/api/reports/profit-loss?startDate=2026-01-01&endDate=2026-01-31&format=csv").body;
    // A negative profit is labelled Net Loss in the export.
    EXPECT_NE(loss.find("\"\",\"\",\"Net Loss\",\"-250.50\""), std::string::npos) << loss;

    // Each target is refused with 400 naming one parameter: an impossible date, a day-first date,
    // a start after its end (blamed on startDate), text for asOf, and an unknown format.
    const std::pair<const char *, const char *> malformed[] = {
        {"/api/accounts/trial-balance?startDate=2026-02-30", "startDate"},
        {"/api/reports/profit-loss?endDate=31-01-2026", "endDate"},
        {"/api/reports/cash-flow?startDate=2026-02-01&endDate=2026-01-01", "startDate"},
        {"/api/reports/balance-sheet?asOf=yesterday", "asOf"},
        {"/api/reports/balance-sheet?format=xlsx", "format"},
    };
    for (const auto &[target, field] : malformed) {
        const auto reply = in("GET", target);
        EXPECT_EQ(reply.status, 400) << target;
        EXPECT_EQ(text(reply.json["field"]), field) << target;
    }
}

TEST_P(Statements, ReversingTheOpeningBalancesTakesThemOutOfEveryStatement)
{
    // Removing the opening balances takes 50000 + 20000 + 30000 + 5000 = 105000.00 off the assets;
    // the sheet still balances and January's cash flow opens at zero.
    ASSERT_EQ(in("DELETE", "/api/journal-entries/opening-balances").status, 200);
    const auto sheet = report("/api/reports/balance-sheet?asOf=2026-01-31");
    EXPECT_EQ(fils(sheet["totalAssets"]), 11649950 - 10500000);
    EXPECT_TRUE(sheet["balanced"].toBool());
    EXPECT_EQ(fils(report("/api/reports/cash-flow?startDate=2026-01-01&endDate=2026-01-31")["opening"]), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, Statements, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
