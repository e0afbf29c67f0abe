#pragma once

#include <QJsonObject>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::inventory {

class AdjustStockDialog;
class AdjustStockModel;
class ItemStockModel;

// The item detail's stock tab: stock per warehouse with what is committed,
// requested and free, the order lines that name the item, and its history;
// "Stock in" and "Stock out" open the quick correction.
class ItemStockTab : public QWidget {
    Q_OBJECT
public:
    explicit ItemStockTab(app::ClientContext &context, QWidget *parent = nullptr);

    void setItem(const QJsonObject &item);
    ItemStockModel *model() const { return m_model; }
    AdjustStockModel *adjustModel() const { return m_adjust; }

Q_SIGNALS:
    // A correction was stored: the catalogue reloads.
    void stockChanged(const QString &itemId, double quantity);

private:
    void refresh();

    ItemStockModel *m_model;
    AdjustStockModel *m_adjust;
    AdjustStockDialog *m_dialog = nullptr;
    QLabel *m_figures;
    QVBoxLayout *m_warehouses;
    QVBoxLayout *m_transactions;
    QVBoxLayout *m_history;
};

} // namespace tamarel::inventory
