#pragma once

#include <QStyledItemDelegate>

namespace tamarel::inventory {

// The override table's controls, held open on every row: the "Override
// Price" field, which hands each keystroke to the table (so the form turns
// dirty as it is typed) and is never rewritten while it is being typed in,
// and the row's "Remove" button.
class PriceOverrideDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PriceOverrideDelegate(QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;
};

} // namespace tamarel::inventory
