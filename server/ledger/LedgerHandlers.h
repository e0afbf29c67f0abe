#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::ledger {

// GET /api/accounts/?status=: `data.accounts`, code order.
net::HttpResponse listAccounts(net::Context &context);
// POST /api/accounts/seed: adds the default accounts whose code is free.
net::HttpResponse seedAccounts(net::Context &context);
// GET /api/journal-entries/?startDate=&endDate=: `data.entries` with their lines.
net::HttpResponse listJournalEntries(net::Context &context);

} // namespace tamarel::server::ledger
