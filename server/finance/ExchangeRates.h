#pragma once

#include "server/store/Session.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tamarel::server::finance {

// The largest exchange rate taken, in hundred-millionths: 100,000 units of the
// base currency for one of another (far above any real currency pair).
inline constexpr std::int64_t kLargestRate = 10'000'000'000'000;

// The currency of the organization's books: its `baseCurrency`, "AED" when the record
// has none; StoreError when the record or its currency cannot be read.
std::string baseCurrency(store::Session &session, const std::string &orgId);

// Units of the base currency for one unit of `fromCurrency`, exactly, in
// hundred-millionths (money::kExchangeRateScale), from the newest rate the
// organization keeps on or before `date` (YYYY-MM-DD); 1 for the base currency.
std::optional<std::int64_t> rateOn(store::Session &session, const std::string &orgId, const std::string &fromCurrency,
                                   const std::string &date);

// "2025-03-05" for the UAE calendar day of a time in milliseconds.
std::string uaeDay(std::int64_t nowMs);
// Whether `text` is a real calendar date written YYYY-MM-DD.
bool isDay(const std::string &text);

} // namespace tamarel::server::finance
