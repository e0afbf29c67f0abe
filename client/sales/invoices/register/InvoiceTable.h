#pragma once

#include "sales/invoices/register/InvoiceRegisterModel.h"

#include <QTableView>

namespace tamarel::sales {

class InvoiceTableModel;

// The register's table: a header that sorts (and selects the page from the box
// column), status badges and "View" links drawn by the style sheet's own rules.
class InvoiceTable : public QTableView {
    Q_OBJECT
public:
    explicit InvoiceTable(InvoiceRegisterModel &register_, QWidget *parent = nullptr);

Q_SIGNALS:
    void openRequested(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    InvoiceRegisterModel &m_register;
    InvoiceTableModel *m_model;
};

} // namespace tamarel::sales
