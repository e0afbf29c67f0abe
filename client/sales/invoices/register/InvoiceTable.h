#pragma once

#include "kit/table/DataTable.h"
#include "sales/invoices/register/InvoiceRegisterModel.h"

namespace tamarel::sales {

class InvoiceTableModel;

// The register's table on the kit's: a header that sorts (and selects the
// page from the box column), status badges, "View" links, and a row that
// opens its invoice when clicked.
class InvoiceTable : public kit::DataTable {
    Q_OBJECT
public:
    explicit InvoiceTable(InvoiceRegisterModel &register_, QWidget *parent = nullptr);

    InvoiceTableModel *rows() const { return m_model; }

Q_SIGNALS:
    void openRequested(const QString &id);

private:
    void showSorted();

    InvoiceRegisterModel &m_register;
    InvoiceTableModel *m_model;
};

} // namespace tamarel::sales
