/*
 * Builds the register's table on the kit's DataTable over an InvoiceTableModel that reads the same
 * register. It fixes row heights and column widths and registers per-column readers for bold
 * numbers, status badges and View links. It routes clicks: header clicks go back to the register
 * as page selection or sorting, and row clicks become openRequested. The sort indicator follows
 * the register through showSorted on every change.
 */
#include "sales/invoices/register/InvoiceTable.h"

#include "kit/table/CellRoles.h"
#include "sales/invoices/register/InvoiceTableModel.h"

#include <QHeaderView>

namespace tamarel::sales {

InvoiceTable::InvoiceTable(InvoiceRegisterModel &register_, QWidget *parent)
    : kit::DataTable(QStringLiteral("Invoices"), parent)
    , m_register(register_)
    , m_model(new InvoiceTableModel(register_, this))
{
    setModel(m_model);
    // Every row holds at most two lines: one height for all spares measuring 200 rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(52);
    fixColumn(InvoiceTableModel::Select, 40);
    stretchColumn(InvoiceTableModel::Customer, 160);
    // Every invoice number is shown bold.
    readCell(InvoiceTableModel::Number, kit::StrongRole, [](const QModelIndex &) { return true; });
    readCell(InvoiceTableModel::Status, kit::BadgeRole, [](const QModelIndex &index) {
        return statusTone(index.data(InvoiceTableModel::kStatusRole).toString());
    });
    readCell(InvoiceTableModel::View, kit::LinkRole, [](const QModelIndex &) { return true; });

    connect(this, &kit::DataTable::headerClicked, this, [this](int section) {
        if (section == InvoiceTableModel::Select)
            m_register.selectPage(!m_register.pageSelected());
        else if (const auto sort = InvoiceTableModel::sortOf(section))
            m_register.sortBy(*sort);
    });
    connect(this, &kit::DataTable::rowClicked, this, [this](int row, int column) {
        // Clicks in the box column are left to the checkbox, so they toggle selection and do not
        // open the invoice.
        if (column != InvoiceTableModel::Select)
            Q_EMIT openRequested(m_model->index(row, column).data(InvoiceTableModel::kIdRole).toString());
    });
    connect(&m_register, &InvoiceRegisterModel::changed, this, &InvoiceTable::showSorted);
    showSorted();
}

void InvoiceTable::showSorted()
{
    // The column stays -1, so no indicator is shown, when no column maps to the current sort key.
    int column = -1;
    for (int c = 0; c < InvoiceTableModel::ColumnCount; ++c) {
        if (InvoiceTableModel::sortOf(c) == m_register.sortKey())
            column = c;
    }
    // showSort takes an ascending flag, which is why the register's descending is negated.
    showSort(column, !m_register.descending());
}

} // namespace tamarel::sales
