#pragma once

#include "kit/drawer/DetailDrawer.h"

#include <QJsonObject>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::inventory {

class ItemStockTab;

// The chosen item over the catalogue's right side: name, stock status, code,
// brand, category and unit; an Overview of its details and, for goods, the
// Stock tab (warehouses, transactions, history, Stock in / Stock out); "Edit"
// and "Open record" open its form.
class ItemDetailDrawer : public kit::DetailDrawer {
    Q_OBJECT
public:
    explicit ItemDetailDrawer(app::ClientContext &context, QWidget *parent = nullptr);

    void open(const QJsonObject &item);
    // The same item read again: its figures change, the tab shown stays.
    void update(const QJsonObject &item);
    QString itemId() const;
    const QJsonObject &item() const { return m_item; }
    ItemStockTab *stockTab() const { return m_stock; }

Q_SIGNALS:
    void editRequested(const QString &id);
    // A stock correction was stored.
    void stockChanged();

private:
    void showTab(int index);
    void fillHeading();
    void fillOverview();

    QJsonObject m_item;
    QWidget *m_overview;
    ItemStockTab *m_stock;
};

} // namespace tamarel::inventory
