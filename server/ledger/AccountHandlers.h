#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::ledger {

// The chart of accounts ("accounts" rights); "accounts_updated" after each change.

// GET /api/accounts/?status=: `data.accounts`, code order.
net::HttpResponse listAccounts(net::Context &context);
// GET /api/accounts/stats: `data.byType`, the number of accounts per type.
net::HttpResponse accountStats(net::Context &context);
// GET /api/accounts/:id
net::HttpResponse getAccount(net::Context &context);
// POST /api/accounts/: accountCode, accountName, accountType, subType, description, status.
net::HttpResponse createAccount(net::Context &context);
// PUT /api/accounts/:id: the same fields; those left out stay.
net::HttpResponse updateAccount(net::Context &context);
// DELETE /api/accounts/:id
net::HttpResponse deleteAccount(net::Context &context);
// POST /api/accounts/seed: adds the default accounts whose code is free.
net::HttpResponse seedAccounts(net::Context &context);
// GET /api/accounts/:id/ledger?startDate=&endDate=: `data.balance`, `data.rows`.
net::HttpResponse getAccountLedger(net::Context &context);

} // namespace tamarel::server::ledger
