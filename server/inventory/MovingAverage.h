#pragma once

#include "common/money/Fils.h"

#include <cstdint>

namespace tamarel::server::inventory {

// Quantities as the stock book keeps them: whole thousandths of a unit, so that
// sums are exact for kilograms and litres too.
using Milli = std::int64_t;

// What an item holds across all its warehouses: the quantity and what it cost.
// The inventory account always carries the sum of these values.
struct ItemStock {
    Milli quantity = 0;
    money::Fils value = 0;
};

// The value of `quantity` received at `unitCost` fils per unit, to the fils.
money::Fils receiptValue(Milli quantity, money::Fils unitCost);

// The average cost of one unit, to the fils; `fallback` when nothing is held.
money::Fils averageUnitCost(const ItemStock &stock, money::Fils fallback);

// The value that leaves with `quantity` at the moving average. Taking a share of
// the value (rather than quantity times a rounded unit cost) means the last unit
// out takes exactly what is left, so no fils linger on an empty shelf. Beyond
// what is held (only where the organization allows negative stock) the rest goes
// at the average of the moment, or `fallback` per unit when nothing is held.
money::Fils issueValue(const ItemStock &stock, Milli quantity, money::Fils fallback);

} // namespace tamarel::server::inventory
