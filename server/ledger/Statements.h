#pragma once

#include "common/money/Fils.h"
#include "server/ledger/Periods.h"
#include "server/store/Session.h"

#include <string>
#include <vector>

namespace tamarel::server::ledger {

// The financial statements, in fils, summed per account from the day totals that
// every posting keeps (ledger_day_totals), never from client figures.

struct TrialBalanceRow {
    std::string accountCode;
    std::string accountName;
    std::string accountType;
    money::Fils totalDebit = 0;
    money::Fils totalCredit = 0;
    money::Fils balance = 0; // debit minus credit
};

struct TrialBalance {
    std::vector<TrialBalanceRow> rows; // accounts with postings in the period, code order
    money::Fils grandDebit = 0;
    money::Fils grandCredit = 0;
};

// Each account's debits and credits of the period.
TrialBalance trialBalance(store::Session &session, const std::string &orgId, const Period &period);

struct StatementRow {
    std::string accountCode;
    std::string accountName;
    money::Fils balance = 0; // in the section's normal direction
};

struct StatementSection {
    std::vector<StatementRow> rows; // accounts whose balance is not zero, code order
    money::Fils total = 0;
};

struct ProfitAndLoss {
    StatementSection income;  // credit minus debit
    StatementSection expense; // debit minus credit
    money::Fils netProfit = 0;
};

ProfitAndLoss profitAndLoss(store::Session &session, const std::string &orgId, const Period &period);

// The earnings row of the equity section: income less expenses of every posting
// up to the day, since none are closed into retained earnings by the service.
inline constexpr const char *kCurrentYearEarnings = "Current Year Earnings";

struct BalanceSheet {
    StatementSection assets;      // debit minus credit
    StatementSection liabilities; // credit minus debit
    StatementSection equity;      // credit minus debit, and the current earnings
    money::Fils totalAssets = 0;
    money::Fils totalLiabEquity = 0;
    bool balanced = false;
};

BalanceSheet balanceSheet(store::Session &session, const std::string &orgId, const std::string &asOf);

// Where a cash movement belongs, by the account on the other side of its entry:
// fixed and other (long-term) assets are investing; equity and long-term
// liabilities are financing; everything else is operating.
enum class CashActivity { Operating, Investing, Financing };
CashActivity cashActivityOf(std::string_view accountType, std::string_view subType);

// Cash is every account flagged as bank or cash. Each entry that touches cash moves
// it by exactly the sum of its other lines, so each of those lines is counted, with
// its own amount, under the activity of its account: the three activities always
// add up to the net change. A transfer between two cash accounts moves nothing.
struct CashFlow {
    money::Fils opening = 0;
    money::Fils operating = 0;
    money::Fils investing = 0;
    money::Fils financing = 0;
    money::Fils netChange = 0;
    money::Fils closing = 0;
};

CashFlow cashFlow(store::Session &session, const std::string &orgId, const Period &period);

} // namespace tamarel::server::ledger
