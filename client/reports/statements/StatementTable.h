#pragma once

#include "reports/statements/StatementRules.h"

#include <QAbstractTableModel>

namespace tamarel::reports {

// Statement lines as table rows; columns from `firstAmount` on are figures,
// aligned right.
class StatementTable : public QAbstractTableModel {
    Q_OBJECT
public:
    StatementTable(QStringList heads, int firstAmount, QObject *parent = nullptr);

    void setLines(const QList<StatementLine> &lines);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_heads;
    int m_firstAmount;
    QList<StatementLine> m_lines;
};

} // namespace tamarel::reports
