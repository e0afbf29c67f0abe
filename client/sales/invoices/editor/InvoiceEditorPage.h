/*
 * Declares the invoice editor page. It holds its loader, controller and two line tables by value,
 * plus pointers to the child widgets that the build methods create and the refresh methods update.
 */
#pragma once

#include "sales/invoices/editor/InvoiceEditorController.h"
#include "sales/invoices/editor/InvoiceEditorLoader.h"
#include "sales/invoices/editor/InvoiceLineTables.h"

#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class AppDatePicker;
class CustomSelect;
class FormGuard;
} // namespace tamarel::core
namespace tamarel::kit {
class LineGrid;
class PartyBlock;
class TotalsPanel;
} // namespace tamarel::kit

namespace tamarel::sales {

// One invoice being written: the controller's state drawn with the document
// editor pieces of the kit (parties, lines, totals), plus the invoice's own
// details, notes and side panel.
class InvoiceEditorPage : public QWidget {
    Q_OBJECT
public:
    InvoiceEditorPage(app::ClientContext &context, QWidget *parent = nullptr);

    // Gives the owner of the page access to the controller's state and actions.
    InvoiceEditorController &controller() { return m_controller; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildDetails();
    void placeDetails(int columns);
    QWidget *buildParties();
    QWidget *buildLines();
    QWidget *buildNotes();
    QWidget *buildSide();
    void refreshFields();
    void refreshTotals();
    void refreshRate();
    void leave();

    app::ClientContext &m_context;
    // Declaration order is initialisation order: the loader must come before the controller that
    // takes it, and the controller before the tables that bind to its lines model.
    InvoiceEditorLoader m_loader;
    InvoiceEditorController m_controller;
    ProductLineTable m_productTable;
    ChargeLineTable m_chargeTable;
    // Created in the constructor with the page as parent.
    core::FormGuard *m_guard = nullptr;

    QBoxLayout *m_columns = nullptr;
    QLabel *m_heading = nullptr;
    QPushButton *m_invoiceKind = nullptr;
    QPushButton *m_proformaKind = nullptr;
    QPushButton *m_saveDraft = nullptr;
    QPushButton *m_issue = nullptr;
    QGridLayout *m_details = nullptr;
    // Detail cells in grid order: number, issue date, due date, currency, terms, rate row.
    QList<QWidget *> m_detailCells;
    QLineEdit *m_number = nullptr;
    core::AppDatePicker *m_issueDate = nullptr;
    core::AppDatePicker *m_dueDate = nullptr;
    core::CustomSelect *m_currency = nullptr;
    core::CustomSelect *m_terms = nullptr;
    QWidget *m_rateRow = nullptr;
    QLineEdit *m_rate = nullptr;
    QLabel *m_rateNote = nullptr;
    kit::PartyBlock *m_from = nullptr;
    kit::PartyBlock *m_billTo = nullptr;
    QPushButton *m_chargesTab = nullptr;
    kit::LineGrid *m_products = nullptr;
    kit::LineGrid *m_charges = nullptr;
    QPlainTextEdit *m_customerNote = nullptr;
    QPlainTextEdit *m_internalMemo = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    kit::TotalsPanel *m_totals = nullptr;
    QLabel *m_lineCount = nullptr;
    // Currency whose discount choices were last applied; it starts empty, so the first
    // refreshFields applies them.
    QString m_shownCurrency;
};

} // namespace tamarel::sales
