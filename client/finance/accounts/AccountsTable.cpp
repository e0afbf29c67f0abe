/*
 * Presents the rows handed to setRows() as a flat table with one role set per column. The display
 * text comes from fields of the account JSON, and custom kit roles carry bold code, a bank tag,
 * the description as subtext and a badge tone. IdRole returns the account's "_id" from any column.
 * sortField() maps a column to the field the chart model sorts by.
 */
#include "finance/accounts/AccountsTable.h"

#include "finance/accounts/AccountTypes.h"
#include "kit/table/CellRoles.h"

namespace tamarel::finance {

void AccountsTable::setRows(const QList<QJsonObject> &rows)
{
    // The whole model is reset on each page change rather than updated row by row.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QString AccountsTable::sortField(int column)
{
    static const QStringList fields{QStringLiteral("accountCode"), QStringLiteral("accountName"),
                                    QStringLiteral("accountType"), QStringLiteral("subType")};
    // value() returns an empty string past the list, so Actions and any other out-of-range column
    // have no sort field.
    return fields.value(column);
}

int AccountsTable::rowCount(const QModelIndex &parent) const
{
    // Only the root has rows, so the model stays a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int AccountsTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant AccountsTable::data(const QModelIndex &index, int role) const
{
    // at() expects a row inside m_rows, which holds for indexes this model itself produced.
    const QJsonObject &account = m_rows.at(index.row());
    const bool system = account.value(u"isSystem").toBool();
    const QString type = account.value(u"accountType").toString();
    switch (index.column()) {
    case Code:
        if (role == Qt::DisplayRole)
            return (system ? QStringLiteral("🔒 ") : QString()) + account.value(u"accountCode").toString();
        if (role == Qt::ToolTipRole && system)
            return QStringLiteral("System account");
        // The code cell asks for strong text on every row, system accounts or not.
        if (role == kit::StrongRole)
            return true;
        break;
    case Name:
        if (role == Qt::DisplayRole)
            return account.value(u"accountName").toString();
        // The "BANK" tag appears only when isBankAccount is true; other rows get no tag value.
        if (role == kit::TagRole && account.value(u"isBankAccount").toBool())
            return QStringLiteral("BANK");
        if (role == kit::SubtextRole)
            return account.value(u"description").toString();
        break;
    case Type:
        // The type column shows the stored key, such as "asset", not the type's label.
        if (role == Qt::DisplayRole)
            return type;
        if (role == kit::BadgeRole) {
            const AccountType *known = accountType(type);
            // The badge uses the type's tone from AccountTypes, and "grey" when the key is not one
            // of the five.
            return known ? known->tone : QStringLiteral("grey");
        }
        break;
    case SubType:
        if (role == Qt::DisplayRole)
            return subTypeText(account.value(u"subType").toString());
        break;
    default:
        break;
    }
    // Roles not answered by a column fall through to here, so IdRole gives the account id for any
    // column.
    if (role == kit::IdRole)
        return account.value(u"_id").toString();
    return {};
}

QVariant AccountsTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const QStringList heads{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Type"),
                                   QStringLiteral("Sub-type"), QString()};
    return heads.value(section);
}

} // namespace tamarel::finance
