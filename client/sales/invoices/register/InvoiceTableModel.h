#pragma once

#include "sales/invoices/register/InvoiceRegisterModel.h"

#include <QAbstractTableModel>

namespace tamarel::sales {

// The register's current page as table rows: the selection box, the seven
// columns and "View". Reads the register model; a check writes the selection.
class InvoiceTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Select, Number, Customer, IssueDate, DueDate, Items, Amount, Status, View, ColumnCount };
    static constexpr int kIdRole = Qt::UserRole;
    static constexpr int kStatusRole = Qt::UserRole + 1;

    explicit InvoiceTableModel(InvoiceRegisterModel &register_, QObject *parent = nullptr);

    // Narrow windows: the customer goes under the number and the due date under
    // the issue date, so the table keeps every figure without scrolling sideways.
    void setCompact(bool compact);
    bool compact() const { return m_compact; }

    // The sort a click on a column header applies; none for the box and "View".
    static std::optional<InvoiceSort> sortOf(int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void reread();

    InvoiceRegisterModel &m_register;
    QList<const InvoiceRow *> m_rows;
    bool m_compact = false;
};

} // namespace tamarel::sales
