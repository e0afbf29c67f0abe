/*
 * Classifies a quantity against a reorder point and values stock at cost, using the cost price
 * only for positive stock without a kept value.
 */
#include "server/inventory/StockStatus.h"

namespace tamarel::server::inventory {

std::string_view stockStatus(Milli quantity, Milli reorderPoint)
{
    if (quantity <= 0) {
        return "out";
    }
    if (reorderPoint > 0 && quantity <= reorderPoint) {
        return "low_stock";
    }
    return "in_stock";
}

money::Fils stockValue(const ItemStock &stock, money::Fils costPrice)
{
    // A negative or zero quantity returns the kept value as it is.
    if (stock.value != 0 || stock.quantity <= 0) {
        return stock.value;
    }
    return receiptValue(stock.quantity, costPrice);
}

} // namespace tamarel::server::inventory
