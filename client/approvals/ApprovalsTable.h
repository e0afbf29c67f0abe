#pragma once

#include <QAbstractTableModel>

namespace tamarel::approvals {

class ApprovalsModel;

// The requests as rows; the last two columns are the "Approve" and "Reject"
// buttons of a request the user may decide.
class ApprovalsTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Type, Document, Amount, RequestedBy, Progress, Status, Approve, Reject, ColumnCount };

    explicit ApprovalsTable(const ApprovalsModel &approvals, QObject *parent = nullptr);
    void reread();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const ApprovalsModel &m_approvals;
};

} // namespace tamarel::approvals
