/*
 * Implements the record table. Rows are a list of JSON objects that setRows replaces all at once.
 * Each column's cell function answers what a cell shows for a role, except kit::IdRole, which the
 * table answers itself from the record's `_id`. The table is flat. The free helpers build a plain
 * text column and a Status column whose text and badge both come from statusOf.
 */
#include "inventory/stock/RecordTable.h"

#include "kit/table/CellRoles.h"

namespace tamarel::inventory {

RecordTable::RecordTable(QList<Column> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

void RecordTable::setRows(const QList<QJsonObject> &rows)
{
    // A full reset rather than row inserts: attached views drop their indexes and ask rowCount
    // again, so anything a screen attaches per index has to be rebuilt after each call.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int RecordTable::rowCount(const QModelIndex &parent) const
{
    // Flat table: any valid parent has no children, so only the root reports rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordTable::data(const QModelIndex &index, int role) const
{
    const QJsonObject &record = m_rows.at(index.row());
    // IdRole is answered the same way for every column, before the column's own cell function is
    // asked.
    if (role == kit::IdRole)
        return record.value(u"_id").toString();
    return m_columns.at(index.column()).cell(record, role);
}

QVariant RecordTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display headings are given; vertical headers and other roles get an empty
    // value.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // value() gives a default Column for a section out of range, so such a heading comes back
    // empty.
    return m_columns.value(section).heading;
}

QString statusOf(const QJsonObject &record)
{
    // The default applies whenever `status` is not a string, so both a missing and a non-string
    // status read as "active".
    return record.value(u"status").toString(QStringLiteral("active"));
}

RecordTable::Column statusColumn()
{
    return {QStringLiteral("Status"), [](const QJsonObject &record, int role) -> QVariant {
                if (role == Qt::DisplayRole)
                    return statusOf(record);
                if (role == kit::BadgeRole)
                    return statusOf(record) == u"active" ? QStringLiteral("green") : QStringLiteral("grey");
                return {};
            }};
}

RecordTable::Column textColumn(const QString &heading, std::function<QString(const QJsonObject &)> text)
{
    return {heading, [text = std::move(text)](const QJsonObject &record, int role) -> QVariant {
                if (role == Qt::DisplayRole)
                    return text(record);
                return {};
            }};
}

} // namespace tamarel::inventory
