#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

namespace tamarel::inventory {

// The items of the page shown: initials, name with code and brand under it,
// the stock status as a badge and the selling price.
class ItemListTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Item, Stock, Price, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<QJsonObject> &rows);
    const QJsonObject &item(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<QJsonObject> m_rows;
};

} // namespace tamarel::inventory
