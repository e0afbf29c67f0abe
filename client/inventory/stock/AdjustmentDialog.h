/*
 * Declares the "New Adjustment" dialog's controller: a QObject that builds one kit::Dialog and
 * binds its widgets to an AdjustmentDraft held by reference, so the draft must outlive it.
 * dialog() exposes the window, and open restarts the draft and shows it.
 */
#pragma once

#include <QList>
#include <QObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tamarel::core {
class AppDatePicker;
class CustomSelect;
} // namespace tamarel::core
namespace tamarel::kit {
class Dialog;
class PillStrip;
} // namespace tamarel::kit

namespace tamarel::inventory {

class AdjustmentDraft;

// "New Adjustment": add, remove or transfer stock of one item, with a reason.
class AdjustmentDialog : public QObject {
    Q_OBJECT
public:
    AdjustmentDialog(AdjustmentDraft &draft, QWidget *owner);

    void open();
    kit::Dialog *dialog() const { return m_dialog; }

private:
    void refresh();
    void fillSuggestions();

    AdjustmentDraft &m_draft;
    kit::Dialog *m_dialog;
    kit::PillStrip *m_type;
    QLineEdit *m_search;
    QVBoxLayout *m_suggestions;
    QWidget *m_chosen;
    QLabel *m_itemName;
    QLabel *m_itemLine;
    core::CustomSelect *m_warehouse;
    // Holds the To Warehouse label and select as one row, shown only while the type is a transfer.
    QWidget *m_toRow;
    core::CustomSelect *m_toWarehouse;
    QLineEdit *m_quantity;
    QLabel *m_preview;
    core::CustomSelect *m_reason;
    QLineEdit *m_reference;
    core::AppDatePicker *m_date;
    QLineEdit *m_notes;
    QPushButton *m_save;
};

} // namespace tamarel::inventory
