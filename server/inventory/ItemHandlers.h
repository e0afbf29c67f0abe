#pragma once

#include "server/net/Http.h"
#include "server/resources/Resource.h"
#include "server/store/Documents.h"

#include <QJsonArray>

#include <memory>
#include <vector>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::inventory {

// The item catalogue ("stocks"). Every item read carries its stock from the
// moves: `quantity` on hand, `warehouseStock` per warehouse, `purchaseAvgCost`
// (the moving average), `stockValue` at cost, `stockStatus` ("out" at 0 or below,
// "low_stock" at or below a reorder point above 0, else "in_stock") and the
// group's `categoryName`. A body never sets stock, except the opening quantity of
// a new item (`opening_stock`, else `quantity`), which becomes one opening move at
// `opening_stock_rate` (else `cost_price`): Dr inventory / Cr opening balance equity.
std::shared_ptr<const resources::Resource> itemResource();

// The organization's item with its stock; 404 when there is none.
QJsonObject itemWithStock(store::Session &session, const std::string &orgId, const std::string &itemId);
// The whole catalogue with its stock, oldest changes last (the list order).
QJsonArray catalogueWithStock(store::Session &session, const std::string &orgId,
                              const std::vector<store::DocumentFilter> &filters);

net::HttpResponse listItems(net::Context &context);        // GET /api/stocks/getitem: `data` is the list
net::HttpResponse getItem(net::Context &context);          // GET /api/stocks/:id
net::HttpResponse addItem(net::Context &context);          // POST /api/stocks/additem
net::HttpResponse updateItem(net::Context &context);       // PUT /api/stocks/:id
net::HttpResponse importItems(net::Context &context);      // POST /api/stocks/import {items}
net::HttpResponse itemAvailability(net::Context &context); // GET /api/stocks/:id/availability

} // namespace tamarel::server::inventory
