#pragma once

#include "kit/drawer/DetailDrawer.h"
#include "sales/invoices/register/InvoiceDetailModel.h"

namespace tamarel::sales {

// The drawer of one invoice: its number, status and customer, and the
// Overview, Items, Payments, Credits and History tabs drawn from the detail
// model. It only reports what was chosen; "×" reports closeRequested.
class InvoiceDetailPanel : public kit::DetailDrawer {
    Q_OBJECT
public:
    explicit InvoiceDetailPanel(InvoiceDetailModel &model, QWidget *parent = nullptr);

    DetailTab tab() const { return m_tab; }
    void showTab(DetailTab tab);

Q_SIGNALS:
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
};

} // namespace tamarel::sales
