/*
 * Serves a list of ledger rows, held as JSON objects, to Qt views as a flat five-column table.
 * setRows swaps the whole list inside a model reset. data() then reads each cell from the row's
 * fields by role: display text, alignment, a subtext under the reference, and a strong flag on the
 * balance column.
 */
#include "finance/accounts/LedgerRowsTable.h"

#include "core/date/Dates.h"
#include "finance/accounts/AccountLedgerModel.h"
#include "kit/table/CellRoles.h"

namespace tamarel::finance {

void LedgerRowsTable::setRows(const QList<QJsonObject> &rows)
{
    // The reset brackets the swap so that attached views drop their cached rows and indexes before
    // the list changes size.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int LedgerRowsTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LedgerRowsTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LedgerRowsTable::data(const QModelIndex &index, int role) const
{
    // The row is read before the role is checked, so the index must be a valid one from this
    // model.
    const QJsonObject &row = m_rows.at(index.row());
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return int((column >= Debit ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == kit::SubtextRole && column == Reference)
        return row.value(u"description").toString();
    if (role == kit::StrongRole)
        return column == Balance;
    if (role != Qt::DisplayRole)
        return {};
    // A zero debit or credit shows as a dash, so the side actually used stands out. The Balance
    // case prints its number even when it is zero.
    auto amount = [](double value) { return value == 0 ? QStringLiteral("—") : ledgerAmount(value); };
    switch (column) {
    case Date:
        return core::formatDate(row.value(u"date").toString());
    case Reference:
        return row.value(u"reference").toString();
    case Debit:
        return amount(row.value(u"debit").toDouble());
    case Credit:
        return amount(row.value(u"credit").toDouble());
    case Balance:
        return ledgerAmount(row.value(u"runningBalance").toDouble());
    default:
        return {};
    }
}

QVariant LedgerRowsTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((section >= Debit ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList heads{QStringLiteral("Date"), QStringLiteral("Reference"), QStringLiteral("Debit"),
                                   QStringLiteral("Credit"), QStringLiteral("Balance")};
    // value() gives an empty string for a section outside the five heads instead of failing.
    return heads.value(section);
}

} // namespace tamarel::finance
