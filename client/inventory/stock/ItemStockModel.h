#pragma once

#include "inventory/items/ItemAvailability.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::inventory {

// One order line of an item, as the stock tab lists it.
struct ItemTransaction {
    enum class Kind { Sale, Purchase, OnOrder };
    Kind kind = Kind::Sale;
    QString date; // YYYY-MM-DD or an ISO time
    QString number;
    QString party;
    QString forCustomer;
    QString status;
    double quantity = 0;
    double total = 0;
};

// Where an item's stock is and what moved it, for the item detail's stock tab:
// the quantity per warehouse, what is committed, requested and free, the
// order lines that name it and its adjustment history. A list whose call
// fails counts as empty.
class ItemStockModel : public QObject {
    Q_OBJECT
public:
    explicit ItemStockModel(app::ClientContext &context, QObject *parent = nullptr);

    void setItem(const QJsonObject &item);
    const QJsonObject &item() const { return m_item; }
    bool loading() const { return m_waiting > 0; }

    // (warehouse name, quantity), the default warehouse first.
    QList<std::pair<QString, double>> warehouseStock() const;
    const ItemAvailability &availability() const { return m_availability; }
    // Oldest first.
    const QList<ItemTransaction> &transactions() const { return m_transactions; }
    // Oldest first, by `adjustedAt` (else `createdAt`).
    const QList<QJsonObject> &history() const { return m_history; }

    // The transactions of these lists, sorted by date, oldest first.
    static QList<ItemTransaction> transactionsOf(const QString &itemId, const QList<QJsonObject> &salesOrders,
                                                 const QList<QJsonObject> &goodsReceived,
                                                 const QList<QJsonObject> &purchaseOrders);

Q_SIGNALS:
    void changed();

private:
    void fetch(const QString &path, std::function<void(const QJsonObject &data, bool ok)> take);
    void rebuildTransactions();

    app::ClientContext &m_context;
    QJsonObject m_item;
    QList<QJsonObject> m_warehouses;
    ItemAvailability m_availability;
    QList<QJsonObject> m_salesOrders;
    QList<QJsonObject> m_goodsReceived;
    QList<QJsonObject> m_purchaseOrders;
    QList<ItemTransaction> m_transactions;
    QList<QJsonObject> m_history;
    int m_generation = 0;
    int m_waiting = 0;
};

} // namespace tamarel::inventory
