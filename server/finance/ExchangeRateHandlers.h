#pragma once

#include "server/net/Http.h"

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::finance {

// GET /api/exchange-rates/: the organization's rates (`data`, newest first) and
// its `baseCurrency` at the top level of the answer.
net::HttpResponse listExchangeRates(net::Context &context);
// GET /api/exchange-rates/latest?from=&date=: `rate` at the top level (and in `data`).
net::HttpResponse latestExchangeRate(net::Context &context);
// POST /api/exchange-rates/ {fromCurrency, rate, asOfDate}: a rate against the base currency.
net::HttpResponse addExchangeRate(net::Context &context);

} // namespace tamarel::server::finance
