#pragma once

#include "kit/drawer/DetailDrawer.h"

#include <QJsonObject>

class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::inventory {

class StockItemPanelModel;

// A Stock Summary row's side panel: the item's name and class, "Details"
// (on hand with its bar, the item's figures, "By Warehouse") and "History"
// (its adjustments).
class StockItemPanel : public kit::DetailDrawer {
    Q_OBJECT
public:
    explicit StockItemPanel(app::ClientContext &context, QWidget *parent = nullptr);

    StockItemPanelModel *model() const { return m_model; }
    void open(const QJsonObject &line);

private:
    void showTab(int index);
    void refresh();
    void fillDetails();
    void fillHistory();

    StockItemPanelModel *m_model;
    QWidget *m_details;
    QLabel *m_quantity;
    QProgressBar *m_bar;
    QVBoxLayout *m_facts;
    QVBoxLayout *m_warehouses;
    QWidget *m_history;
    QVBoxLayout *m_historyLines;
};

} // namespace tamarel::inventory
