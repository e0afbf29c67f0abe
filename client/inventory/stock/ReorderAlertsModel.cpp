/*
 * Fills the reorder alerts list from one service call and derives the figures its screen shows:
 * counts per stock class, the summed refill value, and the empty-list wording. Search and filter
 * act through accepts. countOf and refillCost read every loaded record, not only those the filter
 * keeps. createPurchaseOrder hands one record to the navigator as a prefilled order line.
 */
#include "inventory/stock/ReorderAlertsModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/StockStatus.h"

namespace tamarel::inventory {

void ReorderAlertsModel::load()
{
    // The records are the objects in the `items` array of the reply's data object.
    fetch(
        QStringLiteral("/api/inventory/reorder-alerts"),
        [](const core::ServiceReply &reply) { return objectsOf(reply.data().toObject().value(u"items")); },
        QStringLiteral("Failed to load stock data"));
}

int ReorderAlertsModel::countOf(const QString &stockClass) const
{
    int count = 0;
    for (const QJsonObject &item : records())
        count += item.value(u"status").toString() == stockClass;
    return count;
}

double ReorderAlertsModel::refillCost() const
{
    double total = 0;
    for (const QJsonObject &item : records())
        total += decimalOf(item.value(u"refillValue"));
    return total;
}

QString ReorderAlertsModel::emptyText() const
{
    QString text = QStringLiteral("No items need reordering. ");
    // The hint is added only when nothing was loaded at all. When a search or filter hides every
    // record, only the first sentence shows.
    if (records().isEmpty())
        text += QStringLiteral("Set reorder points on items to enable alerts.");
    return text;
}

void ReorderAlertsModel::createPurchaseOrder(const QJsonObject &item)
{
    // A shortfall of zero or less orders 1, so a shortfall of 0 gives qty 1 and 3.5 gives 3.5.
    const double shortfall = decimalOf(item.value(u"shortfall"));
    const QJsonObject prefill{
        {"itemId", item.value(u"_id").toString()},         {"name", item.value(u"name").toString()},
        {"itemCode", item.value(u"item_code").toString()}, {"qty", shortfall > 0 ? shortfall : 1},
        {"rate", decimalOf(item.value(u"unitCost"))},      {"vendorId", item.value(u"preferredVendor").toString()}};
    m_context.navigator.navigate(QStringLiteral("/Purchase/Purchaseorders/Newpurchaseorders"),
                                 QJsonObject{{"prefillItem", prefill}});
}

bool ReorderAlertsModel::accepts(const QJsonObject &item, const QString &search, const QString &filter) const
{
    // A non-empty filter must equal the status exactly, for example "out" or "low_stock".
    if (!filter.isEmpty() && item.value(u"status").toString() != filter)
        return false;
    // Search is a case-insensitive substring of name or item code, so "bolt" keeps "Bolt M8".
    return search.isEmpty() || item.value(u"name").toString().contains(search, Qt::CaseInsensitive) ||
           item.value(u"item_code").toString().contains(search, Qt::CaseInsensitive);
}

} // namespace tamarel::inventory
