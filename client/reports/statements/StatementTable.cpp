/*
 * Serves lists of StatementLine to a Qt view as a flat table with fixed headers, one row per line.
 * setLines replaces every row through a full model reset. The extra tone and strong roles carry
 * each line's colour and weight to the delegate.
 */
#include "reports/statements/StatementTable.h"

#include "kit/table/CellRoles.h"

namespace tamarel::reports {

StatementTable::StatementTable(QStringList heads, int firstAmount, QObject *parent)
    : QAbstractTableModel(parent)
    , m_heads(std::move(heads))
    , m_firstAmount(firstAmount)
{
}

void StatementTable::setLines(const QList<StatementLine> &lines)
{
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

int StatementTable::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int StatementTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_heads.size());
}

QVariant StatementTable::data(const QModelIndex &index, int role) const
{
    const StatementLine &line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // value() gives an empty string for a column the line lacks, as with a three-cell header
        // line in a five-column table.
        return line.cells.value(index.column());
    case Qt::TextAlignmentRole:
        // With firstAmount 2, columns 0 and 1 align left and columns 2 onward align right.
        return int((index.column() >= m_firstAmount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case kit::ToneRole:
        return line.tone;
    case kit::StrongRole:
        return line.strong;
    default:
        return {};
    }
}

QVariant StatementTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((section >= m_firstAmount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return role == Qt::DisplayRole ? QVariant(m_heads.value(section)) : QVariant();
}

} // namespace tamarel::reports
