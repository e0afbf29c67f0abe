#pragma once

#include "server/inventory/StockMoves.h"

#include <string>
#include <string_view>

namespace tamarel::server::inventory {

// Who changes stock, inside whose transaction.
struct StockActor {
    store::Session &session;
    std::string orgId{};
    std::string userId{};
    std::int64_t now = 0;
};

// An item as stock sees it. Services hold no stock.
struct StockItem {
    std::string id{};
    std::string name{};
    std::string code{};
    money::Fils costPrice = 0; // per unit: what an issue costs when nothing is held
    bool goods = true;
};

// The organization's item; 404 when it has none with this id.
StockItem stockItemOf(store::Session &session, const std::string &orgId, const std::string &itemId);

// Where a change comes from: its moves carry refType and refId, its journal
// entry all of it, its history line the reason, reference and party.
struct StockSource {
    std::string refType{};
    std::string refId{};
    std::string reference{};
    std::string date{}; // YYYY-MM-DD of the entry and the history line
    std::string description{};
    std::string reason{};
    std::string partyName{};
    std::string notes{};
};

// Whether the organization lets stock go below zero (its `allowNegativeStock` setting).
bool negativeStockAllowed(store::Session &session, const std::string &orgId);

// `quantity` into a warehouse at `unitCost` per unit; the moving average takes it
// in. Returns the value added.
money::Fils receive(StockActor &actor, const StockItem &item, const std::string &warehouseId, Milli quantity,
                    money::Fils unitCost, const StockSource &source, const std::string &batch = {},
                    const std::string &expiryDate = {});

// `quantity` out of one warehouse at the moving average of the moment. Refused
// (422, naming the item and what the warehouse holds) when the warehouse would
// go below zero and the organization does not allow it. Returns the value taken;
// the move names `batch` when the goods leave from one.
money::Fils issue(StockActor &actor, const StockItem &item, const std::string &warehouseId, Milli quantity,
                  const StockSource &source, const std::string &batch = {});

// `quantity` out of whichever warehouses hold it, the default one first; the
// refusal names what all of them hold together.
money::Fils issueAnywhere(StockActor &actor, const StockItem &item, Milli quantity, const StockSource &source);

// Between two warehouses at the average: the item's value does not change.
void transfer(StockActor &actor, const StockItem &item, const std::string &fromWarehouseId,
              const std::string &toWarehouseId, Milli quantity, const StockSource &source);

// Posts `value` as Dr `debitKey` / Cr `creditKey` (system accounts) for the
// source; nothing for a value of 0.
void postValue(StockActor &actor, const StockSource &source, std::string_view debitKey, std::string_view creditKey,
               money::Fils value);

// A line of the stock history (the adjustments list): what changed, before and after.
struct HistoryLine {
    std::string id{}; // empty: a new one
    std::string itemId{};
    std::string type{}; // increase, decrease, transfer
    Milli quantity = 0;
    Milli previous = 0;
    money::Fils value = 0;
    std::string warehouseId{};
    std::string toWarehouseId{};
};
std::string recordHistory(StockActor &actor, const HistoryLine &line, const StockSource &source);

} // namespace tamarel::server::inventory
