/*
 * Computes the four statements in fils from the per-day, per-account totals in ledger_day_totals.
 * accountTotals sums debits and credits per account over a date range, in code order. The trial
 * balance, profit and loss and balance sheet each read those sums and choose a sign by account
 * type; addRow keeps only nonzero balances and adds them to the section total. Cash flow takes its
 * opening balance and net change from the day totals of bank accounts, and splits the movement by
 * activity using the journal lines of the entries that touch those accounts.
 */
#include "server/ledger/Statements.h"

namespace tamarel::server::ledger {

namespace {

// One account's sums over a range, together with the code, name and type the statements need.
struct AccountTotal {
    std::string code;
    std::string name;
    std::string type;
    money::Fils debit = 0;
    money::Fils credit = 0;
};

// Debits and credits per account of the days from `from` to `to`, both included.
std::vector<AccountTotal> accountTotals(store::Session &session, const std::string &orgId, const std::string &from,
                                        const std::string &to)
{
    std::vector<AccountTotal> totals;
    // Day totals are summed per account before the join, so each account appears once; an account
    // with no day totals in the range is absent.
    for (const auto &row :
         session.query("SELECT a.code, a.name, a.account_type, t.debit, t.credit FROM "
                       "(SELECT account_id, SUM(debit_fils) AS debit, SUM(credit_fils) AS credit "
                       "FROM ledger_day_totals WHERE org_id = ? AND entry_date >= ? AND entry_date <= ? "
                       "GROUP BY account_id) t JOIN ledger_accounts a ON a.id = t.account_id ORDER BY a.code",
                       {orgId, from, to})) {
        totals.push_back({row.text(0), row.text(1), row.text(2), row.integer(3), row.integer(4)});
    }
    return totals;
}

void addRow(StatementSection &section, const AccountTotal &account, money::Fils balance)
{
    // A zero balance adds neither a row nor anything to the total.
    if (balance != 0) {
        section.rows.push_back({account.code, account.name, balance});
        section.total += balance;
    }
}

// Cash on the days before `start` (opening) or of the period (net change); the
// condition is one of the two below, never outside text.
money::Fils cashBalance(store::Session &session, const std::string &orgId, const char *dates,
                        std::initializer_list<store::Value> dateParams)
{
    // orgId fills the first placeholder, and the date values follow in order for the placeholders
    // in `dates`, which is appended after the final AND.
    std::vector<store::Value> params{orgId};
    params.insert(params.end(), dateParams.begin(), dateParams.end());
    const auto rows = session.query(
        std::string("SELECT COALESCE(SUM(t.debit_fils), 0) - COALESCE(SUM(t.credit_fils), 0) FROM ledger_day_totals t "
                    "JOIN ledger_accounts a ON a.id = t.account_id WHERE t.org_id = ? AND a.is_bank = 1 AND ") +
            dates,
        params);
    // COALESCE makes an empty range give 0 rather than a null.
    return rows.front().integer(0);
}

} // namespace

TrialBalance trialBalance(store::Session &session, const std::string &orgId, const Period &period)
{
    TrialBalance balance;
    for (const auto &account : accountTotals(session, orgId, period.start, period.end)) {
        // An account whose sums are both zero in the range is left out.
        if (account.debit == 0 && account.credit == 0) {
            continue;
        }
        balance.rows.push_back(
            {account.code, account.name, account.type, account.debit, account.credit, account.debit - account.credit});
        balance.grandDebit += account.debit;
        balance.grandCredit += account.credit;
    }
    return balance;
}

ProfitAndLoss profitAndLoss(store::Session &session, const std::string &orgId, const Period &period)
{
    ProfitAndLoss statement;
    for (const auto &account : accountTotals(session, orgId, period.start, period.end)) {
        // Only income and expense accounts count; every other type is skipped.
        if (account.type == "income") {
            addRow(statement.income, account, account.credit - account.debit);
        } else if (account.type == "expense") {
            addRow(statement.expense, account, account.debit - account.credit);
        }
    }
    statement.netProfit = statement.income.total - statement.expense.total;
    return statement;
}

BalanceSheet balanceSheet(store::Session &session, const std::string &orgId, const std::string &asOf)
{
    BalanceSheet sheet;
    money::Fils earnings = 0;
    for (const auto &account : accountTotals(session, orgId, "", asOf)) {
        if (account.type == "asset") {
            addRow(sheet.assets, account, account.debit - account.credit);
        } else if (account.type == "liability") {
            addRow(sheet.liabilities, account, account.credit - account.debit);
        } else if (account.type == "equity") {
            addRow(sheet.equity, account, account.credit - account.debit);
        } else {
            // Every type other than asset, liability or equity goes into earnings as credit minus
            // debit: income credits of 10000 and expense debits of 4000 give 6000.
            earnings += account.credit - account.debit;
        }
    }
    if (earnings != 0) {
        // The earnings row has no code and is added to the equity total.
        sheet.equity.rows.push_back({"", kCurrentYearEarnings, earnings});
        sheet.equity.total += earnings;
    }
    sheet.totalAssets = sheet.assets.total;
    sheet.totalLiabEquity = sheet.liabilities.total + sheet.equity.total;
    // Equality to the fils, with no tolerance.
    sheet.balanced = sheet.totalAssets == sheet.totalLiabEquity;
    return sheet;
}

CashActivity cashActivityOf(std::string_view accountType, std::string_view subType)
{
    // The sub type is checked first, so a fixed or other asset counts as investing whatever its
    // type.
    if (subType == "fixed_asset" || subType == "other_asset") {
        return CashActivity::Investing;
    }
    if (accountType == "equity" || subType == "long_term_liability") {
        return CashActivity::Financing;
    }
    return CashActivity::Operating;
}

CashFlow cashFlow(store::Session &session, const std::string &orgId, const Period &period)
{
    CashFlow flow;
    // Opening cash is bank debits minus bank credits over every day before the start.
    flow.opening = cashBalance(session, orgId, "t.entry_date < ?", {period.start});
    // The entries come from the cash accounts' own lines (few accounts, an index by
    // account and date), then each entry's other lines by the entry.
    for (const auto &row : session.query(
             "SELECT a.account_type, a.sub_type, SUM(l.credit_fils - l.debit_fils) FROM "
             "(SELECT DISTINCT c.entry_id FROM journal_lines c WHERE c.org_id = ? AND c.account_id IN "
             "(SELECT id FROM ledger_accounts WHERE org_id = ? AND is_bank = 1) "
             "AND c.entry_date >= ? AND c.entry_date <= ?) touched "
             "JOIN journal_lines l ON l.entry_id = touched.entry_id JOIN ledger_accounts a ON a.id = l.account_id "
             "WHERE a.is_bank = 0 GROUP BY a.account_type, a.sub_type",
             {orgId, orgId, period.start, period.end})) {
        // Each amount is credit minus debit of the non-bank lines: a sale that debits the bank
        // 1000 and credits income 1000 adds +1000 to operating.
        const auto amount = row.integer(2);
        switch (cashActivityOf(row.text(0), row.text(1))) {
        case CashActivity::Operating:
            flow.operating += amount;
            break;
        case CashActivity::Investing:
            flow.investing += amount;
            break;
        case CashActivity::Financing:
            flow.financing += amount;
            break;
        }
    }
    // The net change is read from the day totals on its own; the activities are not summed into
    // it.
    flow.netChange = cashBalance(session, orgId, "t.entry_date >= ? AND t.entry_date <= ?", {period.start, period.end});
    flow.closing = flow.opening + flow.netChange;
    return flow;
}

} // namespace tamarel::server::ledger
