#pragma once

#include "common/money/Fils.h"
#include "server/store/Session.h"

#include <string>
#include <vector>

namespace tamarel::server::ledger {

// The double-entry invariant over the whole database: every entry's debits equal
// its credits, and so do the sums over all entries. Also: the day totals the
// statements read equal the sums of the lines they stand for.
struct LedgerCheck {
    money::Fils debits = 0;
    money::Fils credits = 0;
    std::vector<std::string> unbalancedEntries; // "JE-…: debits 100, credits 90"
    std::vector<std::string> wrongDayTotals;    // "<account> <date>: lines 100/90, kept 100/80"

    bool balanced() const { return debits == credits && unbalancedEntries.empty() && wrongDayTotals.empty(); }
};

LedgerCheck checkLedger(store::Session &session);

} // namespace tamarel::server::ledger
