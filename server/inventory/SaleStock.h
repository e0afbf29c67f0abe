#pragma once

#include "server/inventory/StockChanges.h"

#include <vector>

namespace tamarel::server::inventory {

struct SaleLine {
    std::string itemId{};
    Milli quantity = 0;
};

// Goods leave for a sale: each goods line out of stock at the moving average
// (the default warehouse first), and one entry Dr cost of goods sold / Cr
// inventory for their value, with refType `<source.refType>_cost`.
void dispatchForSale(StockActor &actor, const StockSource &source, const std::vector<SaleLine> &lines);

// The goods of a sale come back at the cost they left at, into the warehouses
// they left from, and its cost entry is reversed; moves and the reversal entry
// carry `reversal.refType`.
void returnSale(StockActor &actor, const std::string &refType, const std::string &refId, const StockSource &reversal);

} // namespace tamarel::server::inventory
