#pragma once

#include "server/inventory/MovingAverage.h"
#include "server/store/Session.h"

#include <map>
#include <string>

namespace tamarel::server::inventory {

// What open orders hold of an item: `committed` is promised to customers on
// approved sales orders and not yet delivered; `requested` is ordered from
// vendors on issued purchase orders and not yet received.
struct OrderedStock {
    Milli committed = 0;
    Milli requested = 0;
};

// Item id → what open orders hold of it, for the items that open orders name.
std::map<std::string, OrderedStock> orderedStockByItem(store::Session &session, const std::string &orgId);
OrderedStock orderedStockOf(store::Session &session, const std::string &orgId, const std::string &itemId);

} // namespace tamarel::server::inventory
