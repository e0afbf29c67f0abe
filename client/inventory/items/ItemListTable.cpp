#include "inventory/items/ItemListTable.h"

#include "inventory/items/StockStatus.h"
#include "kit/table/CellRoles.h"

#include <QLocale>

namespace tamarel::inventory {

void ItemListTable::setRows(const QList<QJsonObject> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int ItemListTable::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ItemListTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ItemListTable::data(const QModelIndex &index, int role) const
{
    const QJsonObject &item = m_rows.at(index.row());
    if (role == kit::IdRole)
        return item.value(u"_id").toString();
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == Price ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    const QString name = item.value(u"name").toString();
    switch (index.column()) {
    case Item:
        if (role == Qt::DisplayRole)
            return name;
        if (role == kit::StrongRole)
            return true;
        if (role == kit::AvatarRole)
            return name.left(2).toUpper();
        if (role == kit::SubtextRole) {
            const QString code = item.value(u"item_code").toString();
            const QString brand = item.value(u"brand").toString();
            return (code.isEmpty() ? QStringLiteral("—") : code) + QStringLiteral(" · ") +
                   (brand.isEmpty() ? QStringLiteral("—") : brand);
        }
        break;
    case Stock:
        if (role == Qt::DisplayRole)
            return stockListText(item);
        if (role == kit::BadgeRole)
            return stockTone(stockStatusOf(item));
        break;
    case Price:
        if (role == Qt::DisplayRole) {
            const double price = decimalOf(item.value(u"selling_price"));
            return price > 0 ? QStringLiteral("AED ") +
                                   QLocale(QLocale::English, QLocale::UnitedStates).toString(price, 'f', 0)
                             : QStringLiteral("—");
        }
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
    static const QStringList heads{QStringLiteral("Item"), QStringLiteral("Stock"), QStringLiteral("Price")};
    return heads.value(section);
}

} // namespace tamarel::inventory
