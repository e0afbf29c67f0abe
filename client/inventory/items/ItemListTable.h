#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

namespace tamarel::inventory {

// The items of the page shown: initials, name with code and brand under it,
// the stock status as a badge and the selling price. Each row's texts are
// made once when the page is set, not at every paint.
class ItemListTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Item, Stock, Price, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<QJsonObject> &rows);
    const QJsonObject &item(int row) const { return m_rows.at(row).item; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        QJsonObject item;
        QString id;
        QString name;
        QString initials;
        QString codeAndBrand;
        QString stock;
        QString tone;
        QString price;
    };

    QList<Row> m_rows;
};

} // namespace tamarel::inventory
