/*
 * Table model for one page of items. setRows turns each record into ready-made display strings
 * inside a model reset. data() serves them by column and role, including the kit's id, avatar,
 * subtext, badge and strong roles.
 */
#include "inventory/items/ItemListTable.h"

#include "inventory/items/StockStatus.h"
#include "kit/table/CellRoles.h"

#include <QLocale>

namespace tamarel::inventory {

namespace {

QString orDash(const QString &text)
{
    // Empty code or brand shows as a dash, so " · " always has two sides.
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

void ItemListTable::setRows(const QList<QJsonObject> &rows)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(rows.size());
    // A fixed English-US locale gives comma grouping whatever the system locale: 12500.4 prints
    // "AED 12,500", and a price of 0 or less prints a dash.
    const QLocale grouping(QLocale::English, QLocale::UnitedStates);
    for (const QJsonObject &item : rows) {
        const QString name = item.value(u"name").toString();
        const double price = decimalOf(item.value(u"selling_price"));
        // Initials are the first two characters upper-cased, so "widget" gives "WI"; an empty name
        // gives none.
        m_rows.append({item, item.value(u"_id").toString(), name, name.left(2).toUpper(),
                       orDash(item.value(u"item_code").toString()) + QStringLiteral(" · ") +
                           orDash(item.value(u"brand").toString()),
                       stockListText(item), stockTone(stockStatusOf(item)),
                       price > 0 ? QStringLiteral("AED ") + grouping.toString(price, 'f', 0) : QStringLiteral("—")});
    }
    endResetModel();
}

int ItemListTable::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the invalid root has rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ItemListTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ItemListTable::data(const QModelIndex &index, int role) const
{
    const Row &row = m_rows.at(index.row());
    if (role == kit::IdRole)
        return row.id;
    // Alignment is answered for every column before the column switch, matching the header's
    // alignment.
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == Price ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    switch (index.column()) {
    case Item:
        if (role == Qt::DisplayRole)
            return row.name;
        if (role == kit::StrongRole)
            return true;
        if (role == kit::AvatarRole)
            return row.initials;
        if (role == kit::SubtextRole)
            return row.codeAndBrand;
        break;
    case Stock:
        if (role == Qt::DisplayRole)
            return row.stock;
        if (role == kit::BadgeRole)
            return row.tone;
        break;
    case Price:
        if (role == Qt::DisplayRole)
            return row.price;
        if (role == kit::StrongRole)
            return true;
        break;
    default:
        break;
    }
    return {};
}

QVariant ItemListTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return int((section == Price ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // value() gives an empty string for a section outside the three heads.
    static const QStringList heads{QStringLiteral("Item"), QStringLiteral("Stock"), QStringLiteral("Price")};
    return heads.value(section);
}

} // namespace tamarel::inventory
