#pragma once

#include <QJsonObject>
#include <QString>

namespace tamarel::inventory {

enum class StockStatus { Out, Critical, Low, Over, Ok };

// From on-hand quantity q and reorder point r, first rule that holds.
StockStatus stockStatus(double quantity, double reorderPoint);
StockStatus stockStatusOf(const QJsonObject &item);
// "Out of stock", "12 pcs · critical", …
QString stockListText(const QJsonObject &item);
// "red", "amber", "grey", "green".
QString stockTone(StockStatus status);
// A number read as a decimal, 0 when missing or not a number.
double decimalOf(const QJsonValue &value);

} // namespace tamarel::inventory
