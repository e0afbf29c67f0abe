/*
 * Values stock moves in fils, with quantities counted in thousandths of a unit (kPerUnit). A
 * receipt is its quantity times the unit cost, and an issue takes its proportional share of the
 * held value.
 */
#include "server/inventory/MovingAverage.h"

#include "common/money/Decimal.h"

namespace tamarel::server::inventory {

namespace {

constexpr Milli kPerUnit = 1000;

} // namespace

money::Fils receiptValue(Milli quantity, money::Fils unitCost)
{
    return money::divideRounded(money::Wide{quantity} * unitCost, kPerUnit);
}

money::Fils averageUnitCost(const ItemStock &stock, money::Fils fallback)
{
    if (stock.quantity <= 0) {
        return fallback;
    }
    return money::divideRounded(money::Wide{stock.value} * kPerUnit, stock.quantity);
}

// Issuing 3000 from 2000 held, worth 1000, gives the whole 1000 plus 1000 more at the average of
// 500: 1500.
money::Fils issueValue(const ItemStock &stock, Milli quantity, money::Fils fallback)
{
    if (stock.quantity <= 0) {
        return receiptValue(quantity, fallback);
    }
    if (quantity <= stock.quantity) {
        return money::divideRounded(money::Wide{stock.value} * quantity, stock.quantity);
    }
    return stock.value + receiptValue(quantity - stock.quantity, averageUnitCost(stock, fallback));
}

} // namespace tamarel::server::inventory
