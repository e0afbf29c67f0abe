/*
 * Gathers everything the item detail's stock tab shows for one item. setItem clears the old state
 * and starts seven requests through fetch. Each reply stores its part, and changed is emitted
 * after every one. The generation counter lets replies for a previous item be dropped, and the
 * waiting count tells whether any reply is still due. Sales orders, goods received notes and
 * purchase orders are fetched without an item filter; transactionsOf picks out the lines naming
 * the item, and the list is rebuilt whenever one of the three arrives.
 */
#include "inventory/stock/ItemStockModel.h"

#include "app/ClientContext.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/RecordListModel.h"

#include <QJsonArray>
#include <QUrl>
#include <algorithm>

namespace tamarel::inventory {

namespace {

// A line names its item by `itemId`, or by `stockId` when `itemId` is empty.
QString itemOfLine(const QJsonObject &line)
{
    const QString id = line.value(u"itemId").toString();
    return id.isEmpty() ? line.value(u"stockId").toString() : id;
}

// Adjustment records are ordered by `adjustedAt`, falling back to `createdAt` when that is empty.
QString dateOf(const QJsonObject &record)
{
    const QString adjusted = record.value(u"adjustedAt").toString();
    return adjusted.isEmpty() ? record.value(u"createdAt").toString() : adjusted;
}

} // namespace

ItemStockModel::ItemStockModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

void ItemStockModel::fetch(const QString &path, std::function<void(const QJsonObject &, bool)> take)
{
    // The count rises per request and falls only when a current reply arrives, so loading() stays
    // true until all replies for this item are in.
    ++m_waiting;
    m_context.service.get(path, this, [this, generation = m_generation, take](const core::ServiceReply &reply) {
        // An answer about an item no longer shown is dropped.
        if (generation != m_generation)
            return;
        --m_waiting;
        // The handler gets the data even on failure, so each list handler decides what a failed
        // call leaves behind.
        take(reply.data().toObject(), reply.ok());
        Q_EMIT changed();
    });
}

void ItemStockModel::setItem(const QJsonObject &item)
{
    // Bumping the generation orphans every reply still in flight. Resetting waiting keeps their
    // missing decrements from leaving loading() stuck.
    ++m_generation;
    m_waiting = 0;
    m_item = item;
    m_availability = {};
    m_warehouses.clear();
    m_salesOrders.clear();
    m_goodsReceived.clear();
    m_purchaseOrders.clear();
    m_transactions.clear();
    m_history.clear();
    const QString id = item.value(u"_id").toString();
    // The id is percent-encoded because it is placed inside the URL path and query.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(id));
    fetch(QStringLiteral("/api/stocks/") + encoded, [this](const QJsonObject &data, bool ok) {
        // On failure the item passed in is kept, so the tab still shows the catalogue's copy.
        if (ok)
            m_item = data;
    });
    fetch(QStringLiteral("/api/warehouses"),
          [this](const QJsonObject &data, bool) { m_warehouses = objectsOf(data.value(u"warehouses")); });
    fetch(QStringLiteral("/api/stocks/%1/availability").arg(encoded), [this](const QJsonObject &data, bool ok) {
        m_availability = ok ? ItemAvailability::fromJson(data) : ItemAvailability{};
    });
    fetch(QStringLiteral("/api/inventory/adjustments?itemId=%1&limit=500").arg(encoded),
          [this](const QJsonObject &data, bool) {
              m_history = objectsOf(data.value(u"adjustments"));
              // Dates are compared as strings, which orders them by time for ISO timestamps. The
              // stable sort keeps the service's order for equal dates.
              std::stable_sort(m_history.begin(), m_history.end(),
                               [](const QJsonObject &a, const QJsonObject &b) { return dateOf(a) < dateOf(b); });
          });
    // Each of the three order lists rebuilds the transactions when it arrives, so the tab fills in
    // as the replies come, in any order.
    fetch(QStringLiteral("/api/sales-orders/getsaleorder?limit=500"), [this](const QJsonObject &data, bool) {
        m_salesOrders = objectsOf(data.value(u"salesOrders"));
        rebuildTransactions();
    });
    fetch(QStringLiteral("/api/grns/?status=confirmed&limit=500"), [this](const QJsonObject &data, bool) {
        m_goodsReceived = objectsOf(data.value(u"grns"));
        rebuildTransactions();
    });
    fetch(QStringLiteral("/api/purchase-orders/getorders?limit=500"), [this](const QJsonObject &data, bool) {
        m_purchaseOrders = objectsOf(data.value(u"purchaseOrders"));
        rebuildTransactions();
    });
    // Emitted at once so the view clears the previous item's figures before any reply returns.
    Q_EMIT changed();
}

QList<std::pair<QString, double>> ItemStockModel::warehouseStock() const
{
    QList<std::pair<QString, double>> out;
    const QJsonObject held = m_item.value(u"warehouseStock").toObject();
    QList<QJsonObject> warehouses = m_warehouses;
    // `true > false`, so the default warehouse moves to the front. The stable sort keeps the
    // service's order for the rest.
    std::stable_sort(warehouses.begin(), warehouses.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(u"isDefault").toBool() > b.value(u"isDefault").toBool();
    });
    QSet<QString> named;
    for (const QJsonObject &warehouse : std::as_const(warehouses)) {
        const QString id = warehouse.value(u"_id").toString();
        named.insert(id);
        out.append({warehouse.value(u"name").toString(), decimalOf(held.value(id))});
    }
    // Stock held under an id with no warehouse record is still listed. Until the warehouses reply
    // arrives, every entry shows as "Unknown warehouse".
    for (auto it = held.begin(); it != held.end(); ++it) {
        if (!named.contains(it.key()))
            out.append({QStringLiteral("Unknown warehouse"), decimalOf(it.value())});
    }
    return out;
}

void ItemStockModel::rebuildTransactions()
{
    m_transactions = transactionsOf(m_item.value(u"_id").toString(), m_salesOrders, m_goodsReceived, m_purchaseOrders);
}

QList<ItemTransaction> ItemStockModel::transactionsOf(const QString &itemId, const QList<QJsonObject> &salesOrders,
                                                      const QList<QJsonObject> &goodsReceived,
                                                      const QList<QJsonObject> &purchaseOrders)
{
    QList<ItemTransaction> out;
    // Collects the lines of one document whose item, read through itemOfLine, equals itemId.
    const auto linesOf = [&itemId](const QJsonObject &document) {
        QList<QJsonObject> lines;
        for (const QJsonValue &value : document.value(u"items").toArray()) {
            if (itemOfLine(value.toObject()) == itemId)
                lines.append(value.toObject());
        }
        return lines;
    };
    for (const QJsonObject &order : salesOrders) {
        for (const QJsonObject &line : linesOf(order)) {
            const double quantity = decimalOf(line.value(u"quantity"));
            // A missing customer name shows as a dash. The total is quantity × rate, so 3 at a
            // rate of 12.5 gives 37.5.
            out.append({ItemTransaction::Kind::Sale, order.value(u"orderDate").toString(),
                        order.value(u"orderNumber").toString(),
                        order.value(u"customerName").toString(QStringLiteral("—")), QString(),
                        order.value(u"status").toString(), quantity, quantity * decimalOf(line.value(u"rate"))});
        }
    }
    for (const QJsonObject &note : goodsReceived) {
        // Only confirmed notes count, whatever the request returned.
        if (note.value(u"status").toString() != u"confirmed")
            continue;
        for (const QJsonObject &line : linesOf(note)) {
            // Counts only accepted goods, clamped at zero. For example, 10 received with 2
            // rejected gives 8.
            const double quantity =
                std::max(0.0, decimalOf(line.value(u"receivedQty")) - decimalOf(line.value(u"rejectedQty")));
            QString date = note.value(u"receiptDate").toString();
            if (date.isEmpty())
                date = note.value(u"createdAt").toString();
            out.append({ItemTransaction::Kind::Purchase, date, note.value(u"grnNumber").toString(),
                        note.value(u"vendorName").toString(), QString(), QStringLiteral("confirmed"), quantity,
                        quantity * decimalOf(line.value(u"rate"))});
        }
    }
    for (const QJsonObject &order : purchaseOrders) {
        const QString status = order.value(u"status").toString();
        // Only issued or partly received orders still have goods due.
        if (status != u"issued" && status != u"partial")
            continue;
        for (const QJsonObject &line : linesOf(order)) {
            // The quantity still on order is ordered minus received. For example, 10 ordered with
            // 4 received gives 6, and over-receipt gives 0.
            const double quantity =
                std::max(0.0, decimalOf(line.value(u"quantity")) - decimalOf(line.value(u"receivedQty")));
            out.append({ItemTransaction::Kind::OnOrder, order.value(u"orderDate").toString(),
                        order.value(u"orderNumber").toString(), order.value(u"vendorName").toString(),
                        order.value(u"forCustomerName").toString(), status, quantity,
                        quantity * decimalOf(line.value(u"rate"))});
        }
    }
    // Sales, receipts and orders are merged here by date string. The stable sort keeps the kind
    // order (sales, then receipts, then orders) for equal dates.
    std::stable_sort(out.begin(), out.end(),
                     [](const ItemTransaction &a, const ItemTransaction &b) { return a.date < b.date; });
    return out;
}

} // namespace tamarel::inventory
