#pragma once

#include "server/inventory/MovingAverage.h"
#include "server/net/Http.h"
#include "server/store/Session.h"

#include <string>
#include <utility>
#include <vector>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::inventory {

// One item of the stock summary: its stock, valued at cost.
struct SummaryLine {
    std::string itemId{};
    std::string name{};
    std::string code{};
    std::string unit{};
    std::string categoryName{};
    std::string preferredVendor{};
    Milli quantity = 0;
    Milli committed = 0; // on approved sales orders, not yet delivered
    Milli requested = 0; // on issued purchase orders, not yet received
    Milli reorderPoint = 0;
    money::Fils unitCost = 0; // the moving average, else the cost price
    money::Fils value = 0;
    std::string status{};
    // Warehouse id and quantity, for the warehouses that hold some, by warehouse id.
    std::vector<std::pair<std::string, Milli>> warehouseStock{};
};

struct StockSummary {
    std::vector<SummaryLine> lines;
    int inStock = 0;
    int lowStock = 0;
    int outOfStock = 0;
    money::Fils totalValue = 0;
};

// Every goods item of the catalogue, newest first, from the kept balances: no
// move is summed.
StockSummary stockSummary(store::Session &session, const std::string &orgId);
// The summary as GET /api/inventory/stock-summary answers it, written as JSON text
// straight into the answer: the whole catalogue at once is too large an answer to
// build as JSON objects first, or to copy once more.
net::HttpResponse summaryAnswer(const StockSummary &summary);

// GET /api/inventory/stock-summary: `data.items` (each with `quantity`,
// `committed`, `available` (on hand less committed), `requested`, `reorderPoint`,
// `unitCost`, `stockValue`, `status`, `warehouseStock`), the
// counts `totalItems`, `inStock`, `lowStock`, `outOfStock` and `totalValue`.
net::HttpResponse getStockSummary(net::Context &context);
// GET /api/inventory/reorder-alerts: `data.items`, those with a reorder point at
// or above their stock, each with its `shortfall` and `refillValue` at cost.
net::HttpResponse getReorderAlerts(net::Context &context);

} // namespace tamarel::server::inventory
