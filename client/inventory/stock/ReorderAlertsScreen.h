/*
 * Declares the Reorder Alerts screen widget, which creates its model and table as children and
 * redraws itself on the model's changed signal. model() exposes that model so callers can reach
 * the list state.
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
class ReorderAlertsModel;

// "/Inventory/reorder-alerts" ("Reorder Alerts").
class ReorderAlertsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ReorderAlertsScreen(app::ClientContext &context, QWidget *parent = nullptr);

    ReorderAlertsModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void fillActions();

    ReorderAlertsModel *m_model;
    RecordTable *m_rows;
    kit::ListPage *m_page;
    // In constructor order: Out of Stock, Low Stock, Items to Reorder, Est. Refill Cost.
    QList<QPushButton *> m_cards;
    kit::PillStrip *m_pills;
};

} // namespace tamarel::inventory
