#pragma once

#include "common/money/Fils.h"

#include <QJsonValue>

#include <string>

namespace tamarel::server::ledger {

// The largest amount a ledger body may carry: 100 billion in currency units.
inline constexpr money::Fils kLargestAmount = 10'000'000'000'000;

// An amount of a request body read exactly into fils with money::readDecimal: a
// JSON number (at the decimal digits it was written with) or numeric text. A
// missing field is `fallback`; null, other types, unreadable text, negatives, more
// than two decimals and amounts above kLargestAmount are a 400 naming `field`.
money::Fils readAmount(const QJsonValue &value, const std::string &field, money::Fils fallback = 0);

} // namespace tamarel::server::ledger
