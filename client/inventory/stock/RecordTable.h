#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <functional>

namespace tamarel::inventory {

// A table over service records whose columns are declared by the screen: a
// heading and what each cell answers for a role (display text and the kit's
// CellRoles). Every stock screen draws its rows through it.
class RecordTable : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString heading;
        std::function<QVariant(const QJsonObject &record, int role)> cell;
    };

    RecordTable(QList<Column> columns, QObject *parent = nullptr);

    void setRows(const QList<QJsonObject> &rows);
    const QJsonObject &record(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<Column> m_columns;
    QList<QJsonObject> m_rows;
};

// A column of plain text.
RecordTable::Column textColumn(const QString &heading, std::function<QString(const QJsonObject &)> text);
// "Status": the record's `status` ("active" when it has none) on a green badge
// when active, grey otherwise.
RecordTable::Column statusColumn();
// A record's `status`, "active" when it has none.
QString statusOf(const QJsonObject &record);

} // namespace tamarel::inventory
