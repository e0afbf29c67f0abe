/*
 * Loads the Stock Summary list together with the warehouse names, then counts, totals and filters
 * its records by stock class and writes each item's warehouse breakdown. load sends two
 * independent requests: one fills m_warehouses from the warehouse list, and the other fills the
 * records through the base class's fetch. Their replies can arrive in either order. seedWarehouses
 * asks the service to backfill per-warehouse stock and reloads once that succeeds, with m_seeding
 * blocking a second request while one is pending.
 */
#include "inventory/stock/StockSummaryModel.h"

#include "app/ClientContext.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/StockTexts.h"

#include <QJsonArray>

namespace tamarel::inventory {

void StockSummaryModel::load()
{
    // On failure the previous names stay in place, and warehouseText shows "Unknown warehouse" for
    // any id it cannot map.
    m_context.service.get(QStringLiteral("/api/warehouses"), this, [this](const core::ServiceReply &reply) {
        if (!reply.ok())
            return;
        m_warehouses.clear();
        const QJsonValue data = reply.data();
        // The reply is taken either as an object holding a "warehouses" array or as the array
        // itself.
        const QJsonValue list = data.toObject().contains(u"warehouses") ? data.toObject().value(u"warehouses") : data;
        for (const QJsonObject &warehouse : objectsOf(list)) {
            QString name = warehouse.value(u"name").toString();
            // The suffix marks the default in every breakdown, e.g. "Main" becomes "Main
            // (default)".
            if (warehouse.value(u"isDefault").toBool())
                name += QStringLiteral(" (default)");
            m_warehouses.insert(warehouse.value(u"_id").toString(), name);
        }
        Q_EMIT changed();
    });
    fetch(
        QStringLiteral("/api/inventory/stock-summary"),
        [](const core::ServiceReply &reply) { return objectsOf(reply.data().toObject().value(u"items")); },
        QStringLiteral("Failed to load stock data"));
}

int StockSummaryModel::countOf(const QString &stockClass) const
{
    int count = 0;
    for (const QJsonObject &item : records())
        count += item.value(u"status").toString() == stockClass;
    return count;
}

double StockSummaryModel::totalValue() const
{
    double total = 0;
    for (const QJsonObject &item : records())
        total += decimalOf(item.value(u"stockValue"));
    return total;
}

QString StockSummaryModel::warehouseText(const QJsonObject &item) const
{
    QStringList parts;
    const QJsonObject held = item.value(u"warehouseStock").toObject();
    // QJsonObject iterates keys in sorted order, so the parts follow warehouse ids, not names:
    // {"a1": 10, "b2": 2.5} gives "Main (default): 10 · Annex: 2.5".
    for (auto it = held.begin(); it != held.end(); ++it) {
        const QString name = m_warehouses.value(it.key(), QStringLiteral("Unknown warehouse"));
        parts << name + QStringLiteral(": ") + quantityText(decimalOf(it.value()));
    }
    return parts.join(QStringLiteral(" · "));
}

bool StockSummaryModel::accepts(const QJsonObject &item, const QString &search, const QString &filter) const
{
    // An empty filter admits every class. Search then matches name or item_code,
    // case-insensitively.
    if (!filter.isEmpty() && item.value(u"status").toString() != filter)
        return false;
    return search.isEmpty() || item.value(u"name").toString().contains(search, Qt::CaseInsensitive) ||
           item.value(u"item_code").toString().contains(search, Qt::CaseInsensitive);
}

void StockSummaryModel::seedWarehouses()
{
    // A click that comes while a backfill is pending is dropped, not queued.
    if (m_seeding)
        return;
    m_seeding = true;
    // Emitted before the request so the screen can disable the button and show "Seeding…".
    Q_EMIT changed();
    m_context.service.post(
        QStringLiteral("/api/stocks/backfill-warehouse"), QJsonValue(), this, [this](const core::ServiceReply &reply) {
            // Cleared on both paths so the button comes back. On success, load() brings the new
            // breakdown in and its replies refresh the screen.
            m_seeding = false;
            if (!reply.ok()) {
                core::notify().error(reply.errorText(QStringLiteral("Backfill failed")));
                Q_EMIT changed();
                return;
            }
            const QString message = reply.body.value(u"message").toString();
            core::notify().success(message.isEmpty() ? QStringLiteral("Warehouse stock seeded") : message);
            load();
        });
}

} // namespace tamarel::inventory
