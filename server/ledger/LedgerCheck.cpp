#include "server/ledger/LedgerCheck.h"

namespace tamarel::server::ledger {

LedgerCheck checkLedger(store::Session &session)
{
    LedgerCheck check;
    const auto totals =
        session.query("SELECT COALESCE(SUM(debit_fils), 0), COALESCE(SUM(credit_fils), 0) FROM journal_lines");
    check.debits = totals.front().integer(0);
    check.credits = totals.front().integer(1);
    for (const auto &row : session.query(
             "SELECT e.entry_number, COALESCE(SUM(l.debit_fils), 0), COALESCE(SUM(l.credit_fils), 0) "
             "FROM journal_entries e LEFT JOIN journal_lines l ON l.entry_id = e.id GROUP BY e.id, e.entry_number "
             "HAVING COALESCE(SUM(l.debit_fils), 0) <> COALESCE(SUM(l.credit_fils), 0)")) {
        check.unbalancedEntries.push_back(row.text(0) + ": debits " + std::to_string(row.integer(1)) + ", credits " +
                                          std::to_string(row.integer(2)));
    }
    return check;
}

} // namespace tamarel::server::ledger
