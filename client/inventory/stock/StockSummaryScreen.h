/*
 * Declares the Stock Summary screen widget. It holds its model, table adapter, list page, cards,
 * seed button, pills and item panel, all created in its constructor.
 */
#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::kit {
class ListPage;
class PillStrip;
} // namespace tamarel::kit

namespace tamarel::inventory {

class RecordTable;
class StockItemPanel;
class StockSummaryModel;

// "/Inventory/stock-summary" ("Stock Summary").
class StockSummaryScreen : public QWidget {
    Q_OBJECT
public:
    explicit StockSummaryScreen(app::ClientContext &context, QWidget *parent = nullptr);

    StockSummaryModel *model() const { return m_model; }
    StockItemPanel *panel() const { return m_panel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    // m_model must stay declared before m_rows, because the constructor's initializer builds the
    // table's columns from *m_model.
    StockSummaryModel *m_model;
    RecordTable *m_rows;
    kit::ListPage *m_page;
    QList<QPushButton *> m_cards;
    QPushButton *m_value;
    QPushButton *m_seed;
    kit::PillStrip *m_pills;
    StockItemPanel *m_panel;
};

} // namespace tamarel::inventory
