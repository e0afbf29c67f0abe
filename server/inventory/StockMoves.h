#pragma once

#include "server/inventory/MovingAverage.h"
#include "server/store/Session.h"

#include <map>
#include <string>

namespace tamarel::server::inventory {

// One change of stock in one warehouse. Stock lives only in these: on hand is
// the sum of an item's moves and its value the sum of their values. Kept
// balances (per item, and per item and warehouse) change with every move, in
// its transaction, so that reading stock never sums the whole history.
struct Move {
    std::string itemId{};
    std::string warehouseId{}; // "" only for stock recorded before there were warehouses
    Milli quantity = 0;        // in: positive, out: negative
    money::Fils value = 0;     // what the move adds to (negative: takes from) the item's value
    money::Fils unitCost = 0;
    std::string batch{};
    std::string expiryDate{}; // YYYY-MM-DD or ""
    std::string refType{};
    std::string refId{};
};

void recordMove(store::Session &session, const std::string &orgId, const Move &move, std::int64_t now);

// The item's stock, holding its balance row until the transaction ends: two
// changes of one item apply one after the other, each seeing the other's result.
ItemStock lockItemStock(store::Session &session, const std::string &orgId, const std::string &itemId);

ItemStock itemStock(store::Session &session, const std::string &orgId, const std::string &itemId);
// Every item of the organization that has stock or had it.
std::map<std::string, ItemStock> stockByItem(store::Session &session, const std::string &orgId);

// Warehouse id → quantity, for the warehouses that hold some of the item.
std::map<std::string, Milli> warehouseStockOf(store::Session &session, const std::string &orgId,
                                              const std::string &itemId);
// Item id → its warehouse stock, for the whole organization.
std::map<std::string, std::map<std::string, Milli>> warehouseStockByItem(store::Session &session,
                                                                         const std::string &orgId);
bool holdsStock(store::Session &session, const std::string &orgId, const std::string &warehouseId);
bool hasMoves(store::Session &session, const std::string &orgId, const std::string &itemId);

// Every move of a source document, in the order recorded.
std::vector<Move> movesOf(store::Session &session, const std::string &orgId, const std::string &refType,
                          const std::string &refId);

} // namespace tamarel::server::inventory
