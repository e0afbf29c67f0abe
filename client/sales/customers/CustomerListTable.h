#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>

namespace tamarel::sales {

class CustomerListModel;

// The customers of the page shown: initials, name and contact line, code,
// status badge and what the customer owes in whole dirhams.
class CustomerListTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Customer, Code, Status, Receivables, ColumnCount };

    explicit CustomerListTable(const CustomerListModel &list, QObject *parent = nullptr);

    // Reads the list's page again.
    void reread();
    // Beside the workspace the code moves under the name.
    void setCompact(bool compact);
    const QJsonObject &customer(int row) const { return m_rows.at(row); }
    void setOpened(const QString &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CustomerListModel &m_list;
    QList<QJsonObject> m_rows;
    QString m_opened;
    bool m_compact = false;
};

} // namespace tamarel::sales
