#pragma once

#include <QTableView>

namespace tamarel::kit {

// The table every list and report is drawn in: no grid, no editing, rows as
// tall as their content, a header that says which column was clicked, and
// cells drawn from the roles of CellRoles.h with the style sheet's colours.
class DataTable : public QTableView {
    Q_OBJECT
public:
    DataTable(const QString &name, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // Columns that take the spare width.
    void stretchColumn(int column);
    // Shows which column the rows are sorted by; a negative column shows none.
    // Clicking a header reports headerClicked, the screen's model sorts.
    void showSort(int column, bool ascending);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void rowClicked(int row, int column);
    void headerClicked(int column);

private:
    void fitRows();
};

} // namespace tamarel::kit
