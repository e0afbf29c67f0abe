// The statements over a large ledger: one organization with 1,000,000 journal lines
// over two years on 50 accounts and 5,000 parties, written straight into the store in
// a few big transactions; then the trial balance, profit and loss and balance sheet of
// one year, timed through the domain functions the handlers call.
//
//   ledger_bench                      SQLite in a temporary file, then PostgreSQL when
//                                     TAMAREL_TEST_PG_URL is set
//   ledger_bench postgresql://...     that PostgreSQL database only
#include "EachDatabase.h"
#include "server/core/Encoding.h"
#include "server/ledger/ChartOfAccounts.h"
#include "server/ledger/Statements.h"
#include "server/store/Database.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace tamarel::server;
namespace money = tamarel::money;

// The loop stops once at least this many lines are written. Entries add two or three lines each,
// so the total can end a line or two above it.
constexpr int kLines = 1'000'000;
constexpr int kParties = 5'000;
// Each statement runs this many times. After sorting, the median printed is ms[3].
constexpr int kRuns = 7;
// Rows per multi-row INSERT. A batch of journal lines, at 8 columns each, binds 500 × 8 = 4,000
// parameters.
constexpr std::size_t kRowsPerInsert = 500;

// The 27 accounts an organization adds to the 23 standard ones, to make 50.
void addAccounts(store::Session &session, const std::string &orgId)
{
    // The type cycles with n % 5, and the code is the type's base plus n. For example, n = 0 is
    // asset code 1600, n = 5 is asset code 1605, and n = 4 is expense code 7004. Every code
    // differs because n does.
    const char *types[] = {"asset", "liability", "equity", "income", "expense"};
    for (int n = 0; n < 27; ++n) {
        const std::string type = types[n % 5];
        const int base = type == "asset"       ? 1600
                         : type == "liability" ? 2600
                         : type == "equity"    ? 3600
                         : type == "income"    ? 4600
                                               : 7000;
        session.execute("INSERT INTO ledger_accounts (id, org_id, code, name, account_type, normal_balance, "
                        "created_at) VALUES (?, ?, ?, ?, ?, ?, 0)",
                        {randomId(), orgId, std::to_string(base + n), "Account " + std::to_string(n), type,
                         ledger::normalBalanceOf(type)});
    }
}

// Turns a day offset from the fixed start day into zero-padded year-month-day text; an offset of 0
// gives the start day itself. Callers pass 0 to 729.
std::string dayText(int dayOfTwoYears)
{
    using namespace std::chrono;
    const year_month_day day{sys_days{2025y / January / 1} + days{dayOfTwoYears}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
                  static_cast<unsigned>(day.day()));
    return text;
}

// Rows of one table sent as multi-row INSERTs of kRowsPerInsert rows; the rows of
// `parent` (the rows these refer to) are sent first.
class BulkInsert {
public:
    // The head is the INSERT text up to its column list. Each row given to add must hold exactly
    // `columns` values, and the parent must outlive this object.
    BulkInsert(store::Session &session, std::string head, int columns, BulkInsert *parent = nullptr)
        : session_(session)
        , head_(std::move(head))
        , columns_(columns)
        , parent_(parent)
    {
    }
    // Sends whatever is left when the object goes out of scope. Both buffers are locals of the
    // write lambda, so the remainder is sent inside that transaction. lineRows is declared after
    // entryRows and so is destroyed first, and its flush sends the entry rows ahead of its own.
    ~BulkInsert() { flush(); }

    // Values are appended flat, in row order, so that params_ lines up with the placeholders that
    // flush builds.
    void add(std::vector<store::Value> row)
    {
        params_.insert(params_.end(), std::make_move_iterator(row.begin()), std::make_move_iterator(row.end()));
        // The 500th buffered row sends the batch at once.
        if (++rows_ == kRowsPerInsert) {
            flush();
        }
    }

private:
    void flush()
    {
        if (rows_ == 0) {
            return;
        }
        // Entries are flushed before the lines that refer to them, so every line's entry_id
        // already exists when its INSERT runs.
        if (parent_ != nullptr) {
            parent_->flush();
        }
        // Builds one placeholder tuple, such as "(?, ?, ?)" for three columns, then repeats it
        // once per buffered row after VALUES.
        std::string tuple = "(";
        for (int c = 0; c < columns_; ++c) {
            tuple += c == 0 ? "?" : ", ?";
        }
        tuple += ")";
        std::string sql = head_ + " VALUES ";
        for (std::size_t r = 0; r < rows_; ++r) {
            sql += (r == 0 ? "" : ", ") + tuple;
        }
        session_.execute(sql, params_);
        params_.clear();
        rows_ = 0;
    }

    store::Session &session_;
    std::string head_;
    int columns_;
    BulkInsert *parent_;
    std::vector<store::Value> params_;
    std::size_t rows_ = 0;
};

struct Accounts {
    std::string receivable, payable, sales, outputVat, inputVat, inventory, costOfGoods, bank, cash;
    std::vector<std::string> others;
};

Accounts accountsOf(store::Session &session, const std::string &orgId)
{
    using namespace ledger::accounts;
    // Looks up the id of a system account by its key for this organization.
    const auto key = [&](std::string_view k) { return ledger::systemAccountId(session, orgId, k, 0); };
    Accounts accounts{key(kReceivable), key(kPayable),     key(kSales), key(kOutputVat5), key(kInputVat),
                      key(kInventory),  key(kCostOfGoods), key(kBank),  key(kCash),       {}};
    // Accounts with no system key, ordered by code. These include the 27 added above, and they
    // become the debit side of the sixth kind of posting.
    for (const auto &row : session.query(
             "SELECT id FROM ledger_accounts WHERE org_id = ? AND system_key IS NULL ORDER BY code", {orgId})) {
        accounts.others.push_back(row.text(0));
    }
    return accounts;
}

// Sales on credit, receipts, purchases on credit, payments, cost of sales and other
// postings between the remaining accounts, each dated on a random day of 2025–2026.
void generate(store::Database &db, const std::string &orgId)
{
    // The organization, its standard chart and the extra accounts are committed first, so the read
    // below can find their ids.
    db.write([&](store::Session &session) {
        if (session.dialect() == store::Dialect::Sqlite) {
            // A bulk load: the pages of the lines' indexes stay in memory between statements.
            session.execute("PRAGMA cache_size = -524288");
        }
        session.execute("INSERT INTO organizations (id, name, body, created_by, created_at, updated_at) "
                        "VALUES (?, 'Ledger Bench LLC', '{}', 'bench', 0, 0)",
                        {orgId});
        ledger::ensureChart(session, orgId, 0);
        addAccounts(session, orgId);
    });
    const auto accounts = db.read([&](store::Session &session) { return accountsOf(session, orgId); });
    // A fixed seed makes the same sequence of postings on every run and on each database, so
    // timings compare like with like.
    std::mt19937_64 random(20260101);
    // Returns a value from 0 to below − 1. pick(730) covers the two years of days and pick(6)
    // chooses one of the six kinds of posting.
    const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<std::uint64_t>(below)); };
    int lines = 0;
    int entries = 0;
    // 200,000 lines per write transaction, so the load takes about five transactions.
    const int perTransaction = kLines / 5;
    while (lines < kLines) {
        db.write([&](store::Session &session) {
            BulkInsert entryRows(session,
                                 "INSERT INTO journal_entries (id, org_id, entry_number, entry_date, ref_type, "
                                 "created_by, created_at)",
                                 7);
            BulkInsert lineRows(session,
                                "INSERT INTO journal_lines (entry_id, line_no, org_id, account_id, debit_fils, "
                                "credit_fils, entry_date, party_id)",
                                8, &entryRows);
            const int stop = std::min(kLines, lines + perTransaction);
            while (lines < stop) {
                const auto id = randomId();
                const auto date = dayText(pick(730));
                const auto party = "party-" + std::to_string(pick(kParties));
                // Amounts range from 100 to 1,000,099 fils.
                const money::Fils amount = 100 + pick(1'000'000);
                std::vector<std::tuple<std::string, money::Fils, money::Fils, std::string>> posted;
                // Every kind of posting balances by construction. For a sale of 1,000, receivable
                // is debited 1,050 while sales is credited 1,000 and output VAT 50. The VAT is
                // amount / 20, with integer division.
                switch (pick(6)) {
                case 0:
                    posted = {{accounts.receivable, amount + amount / 20, 0, party},
                              {accounts.sales, 0, amount, ""},
                              {accounts.outputVat, 0, amount / 20, ""}};
                    break;
                case 1:
                    posted = {{accounts.bank, amount, 0, ""}, {accounts.receivable, 0, amount, party}};
                    break;
                case 2:
                    posted = {{accounts.inventory, amount, 0, ""},
                              {accounts.inputVat, amount / 20, 0, ""},
                              {accounts.payable, 0, amount + amount / 20, party}};
                    break;
                case 3:
                    posted = {{accounts.payable, amount, 0, party}, {accounts.bank, 0, amount, ""}};
                    break;
                case 4:
                    posted = {{accounts.costOfGoods, amount, 0, ""}, {accounts.inventory, 0, amount, ""}};
                    break;
                default:
                    posted = {{accounts.others[pick(static_cast<int>(accounts.others.size()))], amount, 0, ""},
                              {pick(2) == 0 ? accounts.cash : accounts.bank, 0, amount, ""}};
                    break;
                }
                // Entry numbers run JE-1, JE-2 and onward in the order generated, across all
                // transactions.
                entryRows.add({id, orgId, "JE-" + std::to_string(++entries), date, "manual", "bench", std::int64_t{0}});
                // Line numbers restart at 1 in each entry.
                std::int64_t lineNo = 0;
                for (const auto &[account, debit, credit, partyId] : posted) {
                    lineRows.add({id, ++lineNo, orgId, account, debit, credit, date, partyId});
                }
                lines += static_cast<int>(posted.size());
            }
        });
    }
    // The day totals every posting keeps, made in one statement as the migration does.
    db.write([&](store::Session &session) {
        // Sums each account's debits and credits per day for this organization, in one statement
        // after all lines are written.
        session.execute("INSERT INTO ledger_day_totals (org_id, account_id, entry_date, debit_fils, credit_fils) "
                        "SELECT org_id, account_id, entry_date, SUM(debit_fils), SUM(credit_fils) FROM journal_lines "
                        "WHERE org_id = ? GROUP BY org_id, account_id, entry_date",
                        {orgId});
        if (session.dialect() == store::Dialect::Postgres) {
            // What autovacuum does within a minute of a load this size: without it the
            // planner knows nothing of the new rows.
            session.execute("ANALYZE");
        }
    });
    std::printf("  %d entries, %d lines\n", entries, lines);
}

// Runs the work kRuns times and prints the fastest, median and slowest wall-clock times in
// milliseconds.
void time(const char *what, const std::function<void()> &work)
{
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("  %-24s min %8.1f ms   median %8.1f ms   max %8.1f ms\n", what, ms.front(), ms[ms.size() / 2],
                ms.back());
}

void bench(const std::string &location, const char *name)
{
    std::printf("%s\n", name);
    // A new organization id on each call keeps each database's data under its own organization.
    const auto db = store::Database::open(location, 2);
    const auto orgId = randomId();
    const auto start = std::chrono::steady_clock::now();
    generate(*db, orgId);
    std::printf("  generated in %.1f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    const ledger::Period year{"2026-01-01", "2026-12-31"};
    // Debits minus credits from the trial balance, and the balance sheet's balanced flag, are
    // printed at the end. A wrong statement shows up next to its timing.
    money::Fils check = 0;
    time("trial balance 2026", [&] {
        const auto balance = db->read([&](store::Session &s) { return ledger::trialBalance(s, orgId, year); });
        check = balance.grandDebit - balance.grandCredit;
    });
    time("profit and loss 2026",
         [&] { db->read([&](store::Session &s) { return ledger::profitAndLoss(s, orgId, year); }); });
    bool balanced = false;
    time("balance sheet 2026-12-31", [&] {
        balanced = db->read([&](store::Session &s) { return ledger::balanceSheet(s, orgId, year.end); }).balanced;
    });
    time("cash flow 2026", [&] { db->read([&](store::Session &s) { return ledger::cashFlow(s, orgId, year); }); });
    std::printf("  trial balance debits minus credits %lld fils; balance sheet %s\n", static_cast<long long>(check),
                balanced ? "balanced" : "NOT balanced");
}

} // namespace

// Runs bench on each database that runOnEachDatabase selects. The exit status is always 0.
int main(int argc, char **argv)
{
    return tamarel::bench::runOnEachDatabase(argc, argv, "ledger-bench-", bench);
}
