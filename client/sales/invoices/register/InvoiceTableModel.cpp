/*
 * Presents the register's current page as a table model. It keeps its own copy of the page's row
 * pointers and rereads it, with a full reset, whenever the register signals a change. data()
 * serves id and status roles for any column, a check state for the box column, and display or
 * accessible text. Compact mode folds the customer under the number and the due date under the
 * issue date. setData() does not store check states; it writes them into the register's selection,
 * which data() then reads back.
 */
#include "sales/invoices/register/InvoiceTableModel.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"

namespace tamarel::sales {
namespace {

QString headerText(int column)
{
    // The box and View columns have empty headers. value() also returns an empty string for any
    // section outside the list.
    static const QStringList texts{{},       "Invoice #", "Customer", "Issue Date", "Due Date", "Items",
                                   "Amount", "Status",    {}};
    return texts.value(column);
}

// Figures to the right, counts centred, text to the left; headers follow their cells.
Qt::Alignment alignmentOf(int column)
{
    if (column == InvoiceTableModel::Amount)
        return Qt::AlignRight | Qt::AlignVCenter;
    if (column == InvoiceTableModel::Items || column == InvoiceTableModel::Select)
        return Qt::AlignCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

InvoiceTableModel::InvoiceTableModel(InvoiceRegisterModel &register_, QObject *parent)
    : QAbstractTableModel(parent)
    , m_register(register_)
{
    connect(&m_register, &InvoiceRegisterModel::changed, this, &InvoiceTableModel::reread);
    // The rows are copied at once, so the table has content before the register's first change
    // signal.
    m_rows = m_register.pageRows();
}

std::optional<InvoiceSort> InvoiceTableModel::sortOf(int column)
{
    // The box and View columns have no sort and give nullopt.
    switch (column) {
    case Number:
        return InvoiceSort::Number;
    case Customer:
        return InvoiceSort::Customer;
    case IssueDate:
        return InvoiceSort::IssueDate;
    case DueDate:
        return InvoiceSort::DueDate;
    case Items:
        return InvoiceSort::Items;
    case Amount:
        return InvoiceSort::Amount;
    case Status:
        return InvoiceSort::Status;
    default:
        return std::nullopt;
    }
}

void InvoiceTableModel::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    // Compact mode changes the text of the Number and IssueDate cells and the IssueDate header, so
    // the cells reset and the headers are announced separately.
    beginResetModel();
    m_compact = compact;
    endResetModel();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void InvoiceTableModel::reread()
{
    // A full reset is used because a new page, sort or filter can replace every row.
    beginResetModel();
    m_rows = m_register.pageRows();
    endResetModel();
}

int InvoiceTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int InvoiceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InvoiceTableModel::data(const QModelIndex &index, int role) const
{
    // The row bound keeps a stale index from reading past the copied page.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const InvoiceRow &row = *m_rows[index.row()];
    const int column = index.column();
    // The id and status roles answer for every column. The table uses them for badge tones and for
    // opening a clicked row.
    if (role == kIdRole)
        return row.id;
    if (role == kStatusRole)
        return row.status;
    if (role == Qt::CheckStateRole && column == Select)
        return m_register.selection().contains(row.id) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(column));
    if (role == Qt::AccessibleTextRole && column == Select)
        return QStringLiteral("Select ") + row.number;
    // Any other role, such as a tooltip, ends here with an empty value.
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    switch (column) {
    case Number:
        // In compact mode this gives "INV-7\nBlue". Going through the Customer cell keeps its "—"
        // for an empty customer.
        return m_compact ? row.number + u'\n' + data(index.siblingAtColumn(Customer), role).toString() : row.number;
    case Customer:
        return row.customer.isEmpty() ? QStringLiteral("—") : row.customer;
    case IssueDate:
        return m_compact ? core::formatDate(row.issueDate) + QStringLiteral("\nDue ") + core::formatDate(row.dueDate)
                         : core::formatDate(row.issueDate);
    case DueDate:
        return core::formatDate(row.dueDate);
    case Items:
        return row.itemCount;
    case Amount: {
        QString amount = core::formatMoney(row.amount, row.currency);
        // A second "Paid:" line appears only for a partial payment. For example, paid 200 of 500
        // adds it, while paid 0 or paid 500 shows just the amount.
        if (row.paid > 0 && row.paid < row.amount)
            amount += QStringLiteral("\nPaid: ") + core::formatAmount(row.paid);
        return amount;
    }
    case Status:
        return statusLabel(row.status);
    case View:
        return QStringLiteral("View");
    default:
        return {};
    }
}

bool InvoiceTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Select || role != Qt::CheckStateRole || index.row() >= m_rows.size())
        return false;
    // The check is stored in the register's selection and not in this model, so the register stays
    // the one record of what is selected.
    m_register.setSelected(m_rows[index.row()]->id, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

QVariant InvoiceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    // The compact header names both dates, because that column then shows both.
    if (role == Qt::DisplayRole && m_compact && section == IssueDate)
        return QStringLiteral("Issue / Due");
    if (role == Qt::DisplayRole)
        return headerText(section);
    if (role == Qt::AccessibleTextRole)
        return section == Select ? QStringLiteral("Select page") : headerText(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentOf(section));
    return {};
}

Qt::ItemFlags InvoiceTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only the box column is checkable. No cell gets a selectable or editable flag.
    return index.column() == Select ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled;
}

} // namespace tamarel::sales
