#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::inventory {

// GET /api/inventory/batches (also /api/grns/batches): `data.batches`, every
// batch still held (item and batch number), with `qty`, `expiryDate`,
// `daysToExpiry` from today in the UAE, `expiryStatus`: "none" without a date,
// "expired" before today, "soon" up to 30 days ahead (today included), else
// "ok"; and the goods received note that first brought it in (`grnId`,
// `grnNumber`, `vendorName`; empty when it came in otherwise).
net::HttpResponse listBatches(net::Context &context);

} // namespace tamarel::server::inventory
