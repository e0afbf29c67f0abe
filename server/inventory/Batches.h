#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::inventory {

// GET /api/inventory/batches: `data.batches`, every batch still held (item and
// batch number), with `qty`, `expiryDate`, `daysToExpiry` from today in the UAE and
// `expiryStatus`: "none" without a date, "expired" before today, "soon" up to 30
// days ahead (today included), else "ok".
net::HttpResponse listBatches(net::Context &context);

} // namespace tamarel::server::inventory
