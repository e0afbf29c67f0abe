#pragma once

#include "common/money/Fils.h"
#include "server/net/Http.h"
#include "server/resources/Resource.h"

#include <QJsonObject>

#include <cstdint>
#include <memory>
#include <optional>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::inventory {

// How a price list prices an item. Amounts are in the list's currency, to the
// cent; `rate` is base-currency units per unit of the list's currency, in
// hundred-millionths (money::kExchangeRateScale).
struct PriceRule {
    bool percentage = true;
    std::int64_t adjustment = 0; // ten-thousandths of a percent, or cents of the list currency
    std::int64_t rate = 0;       // 0: the list is in the base currency
};

// The item's base price in the list's currency: its selling price converted at the rate.
money::Fils basePriceIn(const PriceRule &rule, money::Fils sellingPrice);
// The base price with the list's markup or markdown; never below zero.
money::Fils adjustedPrice(const PriceRule &rule, money::Fils basePrice);

// Price lists: a markup or markdown on every item, per-item overrides, one
// default list. A list in another currency than the organization's states its
// `exchangeRate`.
std::shared_ptr<const resources::Resource> priceListResource();

net::HttpResponse listPriceLists(net::Context &context); // GET /api/price-lists: `data.priceLists`
// GET /api/price-lists/:id/prices: every item's base price and price in the list.
net::HttpResponse priceListPrices(net::Context &context);

} // namespace tamarel::server::inventory
