/*
 * Declares the stock adjustments list screen. It holds a list model and a draft, shows rows
 * through a record table inside a list page with summary cards and filter pills, and keeps an
 * adjustment dialog pointer that starts null.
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

class AdjustmentDialog;
class AdjustmentDraft;
class AdjustmentsModel;
class RecordTable;

// "/Inventory/adjustments" ("Stock Adjustments").
class AdjustmentsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AdjustmentsScreen(app::ClientContext &context, QWidget *parent = nullptr);

    AdjustmentsModel *model() const { return m_model; }
    AdjustmentDialog *dialog();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    AdjustmentsModel *m_model;
    AdjustmentDraft *m_draft;
    RecordTable *m_rows;
    kit::ListPage *m_page;
    QList<QPushButton *> m_cards;
    kit::PillStrip *m_pills;
    // Null until a dialog is assigned, so any use must check it first.
    AdjustmentDialog *m_dialog = nullptr;
};

} // namespace tamarel::inventory
