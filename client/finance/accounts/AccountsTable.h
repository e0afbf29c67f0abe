#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

namespace tamarel::finance {

// The accounts of the page shown: code, name (bank tag, description), type,
// sub-type and a column for the row's actions.
class AccountsTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Code, Name, Type, SubType, Actions, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<QJsonObject> &rows);
    // The account field a column sorts by; none for the actions.
    static QString sortField(int column);
    const QJsonObject &account(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<QJsonObject> m_rows;
};

} // namespace tamarel::finance
