/*
 * Audits the whole ledger across every organization. It checks the grand debit and credit sums and
 * each entry's own balance. It also checks whether every ledger_day_totals row matches the line
 * sums for its organization, account and date. Findings are collected as readable strings in a
 * LedgerCheck rather than thrown.
 */
#include "server/ledger/LedgerCheck.h"

#include <map>
#include <tuple>
#include <utility>

namespace tamarel::server::ledger {

namespace {

using DayKey = std::tuple<std::string, std::string, std::string>; // org, account, date
using DayAmounts = std::pair<money::Fils, money::Fils>;

// Keys rows by their first three columns; a later row with the same key would overwrite, which
// both queries avoid by returning one row per key.
std::map<DayKey, DayAmounts> dayTotals(store::Session &session, const char *sql)
{
    std::map<DayKey, DayAmounts> totals;
    for (const auto &row : session.query(sql)) {
        totals[{row.text(0), row.text(1), row.text(2)}] = {row.integer(3), row.integer(4)};
    }
    return totals;
}

std::string amountsText(const DayAmounts &amounts)
{
    return std::to_string(amounts.first) + "/" + std::to_string(amounts.second);
}

} // namespace

LedgerCheck checkLedger(store::Session &session)
{
    LedgerCheck check;
    const auto totals =
        session.query("SELECT COALESCE(SUM(debit_fils), 0), COALESCE(SUM(credit_fils), 0) FROM journal_lines");
    check.debits = totals.front().integer(0);
    check.credits = totals.front().integer(1);
    // The LEFT JOIN keeps entries that have no lines; they sum to 0/0 and so are never reported.
    for (const auto &row : session.query(
             "SELECT e.entry_number, COALESCE(SUM(l.debit_fils), 0), COALESCE(SUM(l.credit_fils), 0) "
             "FROM journal_entries e LEFT JOIN journal_lines l ON l.entry_id = e.id GROUP BY e.id, e.entry_number "
             "HAVING COALESCE(SUM(l.debit_fils), 0) <> COALESCE(SUM(l.credit_fils), 0)")) {
        check.unbalancedEntries.push_back(row.text(0) + ": debits " + std::to_string(row.integer(1)) + ", credits " +
                                          std::to_string(row.integer(2)));
    }
    auto fromLines = dayTotals(session, "SELECT org_id, account_id, entry_date, SUM(debit_fils), SUM(credit_fils) "
                                        "FROM journal_lines GROUP BY org_id, account_id, entry_date");
    const auto kept =
        dayTotals(session, "SELECT org_id, account_id, entry_date, debit_fils, credit_fils FROM ledger_day_totals");
    for (const auto &[key, amounts] : kept) {
        const auto found = fromLines.find(key);
        // A kept row with no lines behind it is compared against 0/0, so a kept 0/0 row passes.
        const auto lines = found == fromLines.end() ? DayAmounts{0, 0} : found->second;
        if (lines != amounts) {
            check.wrongDayTotals.push_back(std::get<1>(key) + " " + std::get<2>(key) + ": lines " + amountsText(lines) +
                                           ", kept " + amountsText(amounts));
        }
        if (found != fromLines.end()) {
            // Matched groups are removed, so what remains afterwards is only line groups with no
            // kept row at all.
            fromLines.erase(found);
        }
    }
    for (const auto &[key, amounts] : fromLines) {
        check.wrongDayTotals.push_back(std::get<1>(key) + " " + std::get<2>(key) + ": lines " + amountsText(amounts) +
                                       ", kept none");
    }
    return check;
}

} // namespace tamarel::server::ledger
