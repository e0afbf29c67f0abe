#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::inventory {

// Stock changed by hand, always with a reason and always through moves:
// an increase is a receipt at a unit cost (Dr inventory / Cr inventory
// adjustment, or cost of goods sold for a "return"), a decrease an issue at the
// moving average (Dr write-off for "damaged" and "expired", else inventory
// adjustment / Cr inventory), a transfer two moves between warehouses and no entry.
net::HttpResponse
listAdjustments(net::Context &context); // GET /api/inventory/adjustments: `data.adjustments`, `data.total`
net::HttpResponse createAdjustment(net::Context &context); // POST /api/inventory/adjustments

// The quick correction: PATCH /api/stocks/:id/increase {increaseBy, fromQuantity}
// and /reduce {reduceBy, fromQuantity}. `fromQuantity` is the on-hand quantity the
// user corrected; when stock moved since, the answer is 409 and nothing changes.
net::HttpResponse increaseStock(net::Context &context);
net::HttpResponse reduceStock(net::Context &context);

} // namespace tamarel::server::inventory
