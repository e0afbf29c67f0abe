#pragma once

#include "sales/invoices/register/InvoiceDetailModel.h"

#include <QFrame>

class QButtonGroup;
class QLabel;
class QVBoxLayout;

namespace tamarel::sales {

// The side panel of one invoice: its header and the Overview, Items,
// Payments, Credits and History tabs drawn from the detail model. It only
// reports what was chosen.
class InvoiceDetailPanel : public QFrame {
    Q_OBJECT
public:
    explicit InvoiceDetailPanel(InvoiceDetailModel &model, QWidget *parent = nullptr);

    DetailTab tab() const { return m_tab; }
    void showTab(DetailTab tab);

Q_SIGNALS:
    void closeRequested();
    void actionRequested(sales::DetailAction action);
    // "View →" of a finalized proforma: the invoice made from it.
    void viewInvoiceRequested(const QString &number);
    void reversePaymentRequested(const QString &paymentId);
    // "Retry sending" on one failed e-mail of the History tab.
    void retryMailRequested(const QString &mailId);

private:
    void refresh();
    void drawOverview();

    InvoiceDetailModel &m_model;
    DetailTab m_tab = DetailTab::Overview;
    QLabel *m_number;
    QLabel *m_customer;
    QLabel *m_status;
    QButtonGroup *m_tabs;
    QVBoxLayout *m_body;
};

} // namespace tamarel::sales
