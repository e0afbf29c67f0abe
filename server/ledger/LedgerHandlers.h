#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::ledger {

// GET /api/journal-entries/?startDate=&endDate=: `data.entries` with their lines.
net::HttpResponse listJournalEntries(net::Context &context);
// POST /api/journal-entries/: a manual entry; `data` is the entry as listed.
net::HttpResponse postJournalEntry(net::Context &context);
// POST /api/journal-entries/opening-balances (owners and admins): `data` is the entry.
net::HttpResponse enterOpeningBalances(net::Context &context);
// DELETE /api/journal-entries/opening-balances (owners and admins): reverses them.
net::HttpResponse reverseOpeningBalanceEntry(net::Context &context);

} // namespace tamarel::server::ledger
