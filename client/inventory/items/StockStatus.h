#pragma once

#include <QJsonObject>
#include <QString>

namespace tamarel::inventory {

// NotStocked: a service, which is never in or out of stock.
enum class StockStatus { Out, Critical, Low, Over, Ok, NotStocked };

// From on-hand quantity q and reorder point r, first rule that holds.
StockStatus stockStatus(double quantity, double reorderPoint);
StockStatus stockStatusOf(const QJsonObject &item);
// "Out of stock", "12 pcs · critical", …
QString stockListText(const QJsonObject &item);
// What the stock on hand is worth at cost: the service's `stockValue`, else the
// quantity at the average purchase cost, else at the cost price; never at the selling price.
double stockValueOf(const QJsonObject &item);
// "red", "amber", "grey", "green".
QString stockTone(StockStatus status);
// A number read as a decimal, 0 when missing or not a number.
double decimalOf(const QJsonValue &value);

} // namespace tamarel::inventory
