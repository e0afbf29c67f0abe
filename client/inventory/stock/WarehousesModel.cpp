/*
 * Backs the Warehouses page: it loads the list, counts active warehouses, finds the default and
 * filters by search. It also creates, updates and deletes warehouses. save and deleteWarehouse
 * each refuse a repeat while a request is pending, through m_saving and the per-id m_deleting set.
 * They emit changed so the dialog can show the busy state. On success each sends a notification,
 * emits saved or deleted(id) and reloads the list. On failure each shows the service's error text
 * and emits changed.
 */
#include "inventory/stock/WarehousesModel.h"

#include "app/ClientContext.h"
#include "common/money/Decimal.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"

namespace tamarel::inventory {

void WarehousesModel::load()
{
    fetch(
        QStringLiteral("/api/warehouses"),
        [](const core::ServiceReply &reply) {
            const QJsonValue data = reply.data();
            // Accepts either an object carrying a "warehouses" array or a bare array.
            return objectsOf(data.isObject() ? data.toObject().value(u"warehouses") : data);
        },
        QStringLiteral("Failed to load warehouses"));
}

int WarehousesModel::activeCount() const
{
    int count = 0;
    for (const QJsonObject &warehouse : records())
        count += warehouse.value(u"status").toString(QStringLiteral("active")) == u"active";
    return count;
}

QString WarehousesModel::defaultName() const
{
    // If more than one is flagged default, the first in record order is named.
    for (const QJsonObject &warehouse : records()) {
        if (warehouse.value(u"isDefault").toBool())
            return warehouse.value(u"name").toString();
    }
    return QStringLiteral("—");
}

void WarehousesModel::save(const QString &id, QJsonObject warehouse)
{
    // A save that comes while one is pending is dropped, not queued.
    if (m_saving)
        return;
    // A name of only spaces counts as missing. Nothing is sent.
    if (warehouse.value(u"name").toString().trimmed().isEmpty()) {
        core::notify().error(QStringLiteral("Warehouse name is required"));
        return;
    }
    // Capacity travels as a decimal, 0 when left empty; typed text that is not
    // a number is refused here rather than stored as 0.
    const QString capacity = warehouse.value(u"capacity").toString().trimmed();
    const auto reading = money::readDecimal(capacity.toStdString(), 2);
    // Negative capacities are refused as well as text that cannot be read.
    if (!reading.ok() || reading.units < 0) {
        core::notify().error(QStringLiteral("Capacity must be a number"));
        return;
    }
    // Capacity goes out as a number, e.g. "1200" becomes 1200 and "" becomes 0. The other fields
    // stay as the text the dialog collected.
    warehouse.insert(QStringLiteral("capacity"), capacity.isEmpty() ? 0 : capacity.toDouble());
    m_saving = true;
    Q_EMIT changed();
    // creating is fixed when the request starts, so the success message matches what was sent.
    auto done = [this, creating = id.isEmpty()](const core::ServiceReply &reply) {
        m_saving = false;
        if (!reply.ok()) {
            core::notify().error(reply.errorText(QStringLiteral("Failed to save")));
            Q_EMIT changed();
            return;
        }
        core::notify().success(creating ? QStringLiteral("Warehouse created") : QStringLiteral("Warehouse updated"));
        // saved comes before the reload so the dialog can close at once.
        Q_EMIT saved();
        load();
    };
    if (id.isEmpty())
        m_context.service.post(QStringLiteral("/api/warehouses"), warehouse, this, done);
    else
        m_context.service.put(QStringLiteral("/api/warehouses/") + id, warehouse, this, done);
}

void WarehousesModel::deleteWarehouse(const QString &id)
{
    // Different warehouses can be deleted at once, but the same id only once at a time.
    if (m_deleting.contains(id))
        return;
    m_deleting.insert(id);
    Q_EMIT changed();
    m_context.service.remove(QStringLiteral("/api/warehouses/") + id, this,
                             [this, id](const core::ServiceReply &reply) {
                                 m_deleting.remove(id);
                                 if (!reply.ok()) {
                                     // The service says why (the warehouse still holds stock); that is
                                     // what the user needs to act on.
                                     core::notify().error(reply.errorText(QStringLiteral("Failed to delete")));
                                     // The id has already left m_deleting, so this refresh
                                     // re-enables the dialog's Delete button.
                                     Q_EMIT changed();
                                     return;
                                 }
                                 core::notify().success(QStringLiteral("Warehouse deleted"));
                                 // Carries the id so that only a dialog showing this warehouse
                                 // closes.
                                 Q_EMIT deleted(id);
                                 load();
                             });
}

bool WarehousesModel::accepts(const QJsonObject &warehouse, const QString &search, const QString &) const
{
    return search.isEmpty() || warehouse.value(u"name").toString().contains(search, Qt::CaseInsensitive) ||
           warehouse.value(u"code").toString().contains(search, Qt::CaseInsensitive);
}

} // namespace tamarel::inventory
