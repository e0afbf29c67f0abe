/*
 * Presents the current page of a CustomerListModel as a four-column Qt table model. reread copies
 * the model's page rows into m_rows, and every cell is then derived from that copy, through the
 * CustomerRecord helpers and the model's receivables lookup. Nothing here listens to the model, so
 * the owner must call reread after the list changes. setCompact and setOpened only change how the
 * rows already held look.
 */
#include "sales/customers/CustomerListTable.h"

#include "kit/table/CellRoles.h"
#include "sales/customers/CustomerListModel.h"
#include "sales/customers/CustomerRecord.h"

#include <QLocale>

namespace tamarel::sales {

CustomerListTable::CustomerListTable(const CustomerListModel &list, QObject *parent)
    : QAbstractTableModel(parent)
    , m_list(list)
{
}

void CustomerListTable::reread()
{
    // The whole row set is swapped, so this is a reset rather than row inserts. While the list is
    // Loading or Failed the table shows no rows at all.
    beginResetModel();
    m_rows = m_list.state() == CustomerListModel::State::Ready ? m_list.pageRows() : QList<QJsonObject>{};
    endResetModel();
}

void CustomerListTable::setCompact(bool compact)
{
    // Compact mode changes the subtext of every Customer cell, hence a full reset, which is
    // skipped when the mode is unchanged.
    if (compact == m_compact)
        return;
    beginResetModel();
    m_compact = compact;
    endResetModel();
}

void CustomerListTable::setOpened(const QString &id)
{
    m_opened = id;
    // The previously opened row is not tracked, so every cell is marked changed to repaint both
    // the old and the new highlight. With no rows, index(0, 0) would be invalid, hence the guard.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

int CustomerListTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CustomerListTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CustomerListTable::data(const QModelIndex &index, int role) const
{
    const QJsonObject &customer = m_rows.at(index.row());
    const QString id = customer.value(u"_id").toString();
    if (role == kit::IdRole)
        return id;
    // The whole Customer column is strong, as is every cell of the opened row. An empty id never
    // matches, so rows without an id are not highlighted while nothing is opened.
    if (role == kit::StrongRole)
        return index.column() == Customer || (!id.isEmpty() && id == m_opened);
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == Receivables ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    switch (index.column()) {
    case Customer:
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return shownName(customer);
        if (role == kit::AvatarRole)
            return customerInitials(customer.value(u"customerDisplayName").toString());
        if (role == kit::SubtextRole)
            return m_compact ? displayedCode(customer) + QStringLiteral(" · ") + contactLine(customer)
                             : contactLine(customer);
        break;
    case Code:
        if (role == Qt::DisplayRole)
            return displayedCode(customer);
        if (role == kit::ToneRole)
            return QStringLiteral("grey");
        break;
    case Status:
        if (role == Qt::DisplayRole)
            return customerStatusLabel(customerStatus(customer));
        if (role == kit::BadgeRole)
            return customerStatusTone(customerStatus(customer));
        break;
    case Receivables:
        if (role == Qt::DisplayRole) {
            // Amounts use US-English grouping and no decimals, so 1050.4 owed reads "AED 1,050".
            // Zero or negative leaves the cell empty.
            const double owed = m_list.receivablesOf(id).receivables;
            return owed > 0 ? QStringLiteral("AED ") +
                                  QLocale(QLocale::English, QLocale::UnitedStates).toString(owed, 'f', 0)
                            : QString();
        }
        break;
    default:
        break;
    }
    return {};
}

QVariant CustomerListTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((section == Receivables ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    static const QStringList heads{QStringLiteral("Customer"), QStringLiteral("Code"), QStringLiteral("Status"),
                                   QStringLiteral("Receivables")};
    // value() returns an empty string for a section outside the four headings.
    return heads.value(section);
}

} // namespace tamarel::sales
