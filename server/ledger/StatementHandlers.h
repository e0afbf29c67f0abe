#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::ledger {

// The four statements; each answers JSON, or with `?format=csv` a CSV file (the
// module's export right). Periods default to the current month up to today.

// GET /api/accounts/trial-balance?startDate&endDate ("accounts" view).
net::HttpResponse getTrialBalance(net::Context &context);
// GET /api/reports/profit-loss?startDate&endDate ("reports" view).
net::HttpResponse getProfitLoss(net::Context &context);
// GET /api/reports/balance-sheet?asOf ("reports" view).
net::HttpResponse getBalanceSheet(net::Context &context);
// GET /api/reports/cash-flow?startDate&endDate ("reports" view).
net::HttpResponse getCashFlow(net::Context &context);

} // namespace tamarel::server::ledger
