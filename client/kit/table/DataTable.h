#pragma once

#include <QHash>
#include <QTableView>
#include <functional>

namespace tamarel::kit {

// The table every list and report is drawn in: no grid, no editing, rows as
// tall as their content, a header that says which column was clicked, and
// cells drawn from the roles of CellRoles.h with the style sheet's colours.
//
// Columns are as wide as their content; stretching columns take the spare
// width and give way down to their least width, eliding their text. When the
// columns need more than the table's width the table scrolls sideways rather
// than squeezing them.
class DataTable : public QTableView {
    Q_OBJECT
public:
    // What a column answers for a cell role when its model does not speak
    // the kit's roles (a model shared with other views).
    using CellReader = std::function<QVariant(const QModelIndex &)>;

    DataTable(const QString &name, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // A column that takes the spare width, never narrower than `least`.
    void stretchColumn(int column, int least = 160);
    // A column of a fixed width.
    void fixColumn(int column, int width);
    void readCell(int column, int role, CellReader reader);
    // The cell's data for `role`: the column's reader, else the model.
    QVariant cellData(const QModelIndex &index, int role) const;
    // Shows which column the rows are sorted by; a negative column shows none.
    // Clicking a header reports headerClicked, the screen's model sorts.
    void showSort(int column, bool ascending);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void rowClicked(int row, int column);
    void headerClicked(int column);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Widths of every column from their content and the room there is.
    void layoutColumns();

private:
    void fitRows();

    QHash<int, int> m_stretch;                    // column → least width
    QHash<int, QHash<int, CellReader>> m_readers; // column → role → reader
    bool m_laying = false;
};

} // namespace tamarel::kit
