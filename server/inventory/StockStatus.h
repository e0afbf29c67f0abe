#pragma once

#include "server/inventory/MovingAverage.h"

#include <string_view>

namespace tamarel::server::inventory {

// The classes of the stock summary, over half-open ranges that meet without a
// gap: "out" for q ≤ 0, "low_stock" for 0 < q ≤ r when the reorder point r is
// above 0, "in_stock" above r. An item without a reorder point is never low.
std::string_view stockStatus(Milli quantity, Milli reorderPoint);

// Value at cost, never at the selling price: the moving average's value while
// the item has one, else the quantity at the cost price.
money::Fils stockValue(const ItemStock &stock, money::Fils costPrice);

} // namespace tamarel::server::inventory
