#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

namespace tamarel::finance {

class JournalEntriesModel;

// The entries as rows, the expanded entry followed by one row per line.
class JournalTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Marker, Entry, Description, Type, Debit, Credit, ColumnCount };

    explicit JournalTable(const JournalEntriesModel &entries, QObject *parent = nullptr);

    void reread();
    // The entry a row belongs to, and whether the row is the entry itself.
    QString entryId(int row) const;
    bool isEntry(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        QJsonObject entry;
        int line; // -1 for the entry itself
    };

    const JournalEntriesModel &m_entries;
    QList<Row> m_rows;
};

// Journal amounts: thousands separators and two decimals, "—" for zero on lines.
QString journalAmount(double amount);

} // namespace tamarel::finance
