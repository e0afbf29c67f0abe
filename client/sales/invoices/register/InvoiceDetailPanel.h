#pragma once

#include "sales/invoices/register/InvoiceRow.h"

#include <QFrame>

class QLabel;
class QVBoxLayout;

namespace tamarel::sales {

// The side panel of one invoice: figures, facts, banners and the actions its
// status allows. It only reports which action was chosen.
class InvoiceDetailPanel : public QFrame {
    Q_OBJECT
public:
    explicit InvoiceDetailPanel(QWidget *parent = nullptr);

    void showRow(const InvoiceRow &row);
    QString invoiceId() const { return m_row.id; }
    const InvoiceRow &row() const { return m_row; }

Q_SIGNALS:
    void closeRequested();
    void finalizeRequested();
    void issueRequested();
    void editRequested();
    void printRequested();
    void sendRequested();
    void copyLinkRequested();
    void voidRequested();

private:
    void addAction(const QString &text, const QString &role, void (InvoiceDetailPanel::*signal)());

    InvoiceRow m_row;
    QLabel *m_number;
    QLabel *m_customer;
    QLabel *m_status;
    QVBoxLayout *m_body;
};

} // namespace tamarel::sales
