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

class BatchExpiryModel;
class RecordTable;

// "/Inventory/batch-expiry" ("Batch & Expiry").
class BatchExpiryScreen : public QWidget {
    Q_OBJECT
public:
    explicit BatchExpiryScreen(app::ClientContext &context, QWidget *parent = nullptr);

    BatchExpiryModel *model() const { return m_model; }

private:
    void refresh();

    BatchExpiryModel *m_model;
    RecordTable *m_rows;
    kit::ListPage *m_page;
    QList<QPushButton *> m_cards;
    kit::PillStrip *m_pills;
};

} // namespace tamarel::inventory
