/*
 * Declares the warehouse list screen and the dialog that creates or edits one warehouse. The
 * dialog works on a WarehousesModel held by reference, so the model must outlive it. It keeps the
 * edited record's id, text inputs keyed by string, a status select, a default check box, and
 * delete and save buttons. The screen points to its model, a RecordTable, a ListPage and a list of
 * card buttons, and hands out the model and the dialog.
 */
#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class CustomSelect;
}
namespace tamarel::kit {
class Dialog;
class ListPage;
} // namespace tamarel::kit

namespace tamarel::inventory {

class RecordTable;
class WarehousesModel;

// "New Warehouse" / "Edit Warehouse"; in edit mode with a delete button.
class WarehouseDialog : public QObject {
    Q_OBJECT
public:
    WarehouseDialog(WarehousesModel &model, QWidget *owner);

    void open(const QJsonObject &warehouse);
    kit::Dialog *dialog() const { return m_dialog; }

private:
    void refresh();

    WarehousesModel &m_model;
    kit::Dialog *m_dialog;
    QString m_id;
    QHash<QString, QLineEdit *> m_inputs;
    core::CustomSelect *m_status;
    QCheckBox *m_default;
    QPushButton *m_delete;
    QPushButton *m_save;
};

// "/Inventory/warehouses" ("Warehouses").
class WarehousesScreen : public QWidget {
    Q_OBJECT
public:
    explicit WarehousesScreen(app::ClientContext &context, QWidget *parent = nullptr);

    WarehousesModel *model() const { return m_model; }
    WarehouseDialog *dialog();

private:
    void refresh();

    WarehousesModel *m_model;
    RecordTable *m_rows;
    kit::ListPage *m_page;
    QList<QPushButton *> m_cards;
    WarehouseDialog *m_dialog = nullptr;
};

} // namespace tamarel::inventory
