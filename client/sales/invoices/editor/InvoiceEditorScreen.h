#pragma once

#include "sales/invoices/editor/InvoiceEditorController.h"
#include "sales/invoices/editor/InvoiceEditorLoader.h"

#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class AppDatePicker;
class CustomSelect;
class FormGuard;
} // namespace tamarel::core

namespace tamarel::sales {

// "/Sales/Createinvoices": new invoices and proformas, drafts reopened, and
// invoices made from a delivery note.
class InvoiceEditorScreen : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceEditorScreen(app::ClientContext &context, QWidget *parent = nullptr);

    InvoiceEditorController &controller() { return m_controller; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    QWidget *buildDetails();
    QWidget *buildParties();
    QWidget *buildLines();
    QWidget *buildNotes();
    QWidget *buildSide();
    void rebuildProducts();
    void rebuildCharges();
    void refreshFields();
    void refreshTotals();
    void refreshRate();
    void leave();

    app::ClientContext &m_context;
    InvoiceEditorLoader m_loader;
    InvoiceEditorController m_controller;
    core::FormGuard *m_guard = nullptr;

    QBoxLayout *m_columns = nullptr;
    QLabel *m_heading = nullptr;
    QPushButton *m_invoiceKind = nullptr;
    QPushButton *m_proformaKind = nullptr;
    QPushButton *m_saveDraft = nullptr;
    QPushButton *m_issue = nullptr;
    QLineEdit *m_number = nullptr;
    core::AppDatePicker *m_issueDate = nullptr;
    core::AppDatePicker *m_dueDate = nullptr;
    core::CustomSelect *m_currency = nullptr;
    core::CustomSelect *m_terms = nullptr;
    QWidget *m_rateRow = nullptr;
    QLineEdit *m_rate = nullptr;
    QLabel *m_rateNote = nullptr;
    QLineEdit *m_fromName = nullptr;
    QPlainTextEdit *m_fromAddress = nullptr;
    QLineEdit *m_fromTrn = nullptr;
    core::CustomSelect *m_customer = nullptr;
    QPlainTextEdit *m_billAddress = nullptr;
    QLineEdit *m_billTrn = nullptr;
    QPushButton *m_productsTab = nullptr;
    QPushButton *m_chargesTab = nullptr;
    QStackedWidget *m_lineStack = nullptr;
    QGridLayout *m_productGrid = nullptr;
    QGridLayout *m_chargeGrid = nullptr;
    QList<QLabel *> m_productTotals;
    QList<QLabel *> m_chargeTotals;
    QPlainTextEdit *m_customerNote = nullptr;
    QPlainTextEdit *m_internalMemo = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QVBoxLayout *m_breakdown = nullptr;
    QLabel *m_lineCount = nullptr;
};

} // namespace tamarel::sales
