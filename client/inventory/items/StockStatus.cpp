/*
 * Classifies an item's stock on hand, values it at cost and turns the result into list text and a
 * colour name. Every reader goes through decimalOf, so a JSON number and numeric text are treated
 * alike. stockStatusOf picks the status, and stockListText and stockTone both start from that
 * status, so their text and colour always agree.
 */
#include "inventory/items/StockStatus.h"

#include "inventory/items/ItemUnits.h"

#include <algorithm>

namespace tamarel::inventory {

// A JSON number is taken as it is. Anything else is read as trimmed text, so " 12.5 " gives 12.5.
// A missing value, null, a bool or text that does not parse gives 0.
double decimalOf(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? number : 0;
}

// The rules are tried in order. With r = 10: q = 3 falls under 5 and gives Critical, q = 8 gives
// Low, q = 61 passes 60 and gives Over. When r is zero or less, any positive q is Ok.
StockStatus stockStatus(double q, double r)
{
    if (q <= 0)
        return StockStatus::Out;
    if (r > 0 && q <= r / 2)
        return StockStatus::Critical;
    if (r > 0 && q <= r)
        return StockStatus::Low;
    if (r > 0 && q > 6 * r)
        return StockStatus::Over;
    return StockStatus::Ok;
}

StockStatus stockStatusOf(const QJsonObject &item)
{
    // Only the exact type "service" skips the quantity. Any other type, or none at all, is judged
    // by its numbers.
    if (item.value(u"type").toString() == u"service")
        return StockStatus::NotStocked;
    return stockStatus(decimalOf(item.value(u"quantity")), decimalOf(item.value(u"reorder_point")));
}

QString stockListText(const QJsonObject &item)
{
    const StockStatus status = stockStatusOf(item);
    if (status == StockStatus::NotStocked)
        return QStringLiteral("Service");
    if (status == StockStatus::Out)
        return QStringLiteral("Out of stock");
    // With precision 'g' and 12 digits a whole number prints without decimals, so 12 shows as "12"
    // and 2.5 as "2.5".
    const QString amount = QString::number(decimalOf(item.value(u"quantity")), 'g', 12) + u' ' +
                           unitOrUnits(item.value(u"unit").toString());
    switch (status) {
    case StockStatus::Critical:
        return amount + QStringLiteral(" · critical");
    case StockStatus::Low:
        return amount + QStringLiteral(" · below reorder");
    case StockStatus::Over:
        return amount + QStringLiteral(" · overstock");
    default:
        return amount + QStringLiteral(" · in stock");
    }
}

double stockValueOf(const QJsonObject &item)
{
    // When the key is present, its value wins even if it parses to 0.
    if (item.contains(u"stockValue"))
        return decimalOf(item.value(u"stockValue"));
    const double average = decimalOf(item.value(u"purchaseAvgCost"));
    // An average cost of 0 or less falls back to the cost price. A negative quantity counts as
    // zero, so the value is never negative.
    const double unitCost = average > 0 ? average : decimalOf(item.value(u"cost_price"));
    return std::max(0.0, decimalOf(item.value(u"quantity"))) * unitCost;
}

QString stockTone(StockStatus status)
{
    switch (status) {
    case StockStatus::Out:
    case StockStatus::Critical:
        return QStringLiteral("red");
    case StockStatus::Low:
        return QStringLiteral("amber");
    case StockStatus::Over:
    case StockStatus::NotStocked:
        return QStringLiteral("grey");
    case StockStatus::Ok:
        // Ok leaves the switch and gets the shared green at the end.
        break;
    }
    return QStringLiteral("green");
}

} // namespace tamarel::inventory
