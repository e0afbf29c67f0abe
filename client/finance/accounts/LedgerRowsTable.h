#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

namespace tamarel::finance {

// An account's ledger rows as delivered: date, reference over description,
// debit, credit ("—" when zero) and the running balance.
class LedgerRowsTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Reference, Debit, Credit, Balance, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setRows(const QList<QJsonObject> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<QJsonObject> m_rows;
};

} // namespace tamarel::finance
