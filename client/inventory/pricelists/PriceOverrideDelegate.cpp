/*
 * Supplies the override table's editors that stay open on each row: a right-aligned price field
 * that commits on every keystroke, and a Remove button that deletes its own row. paint() draws
 * only the cell's frame, because the editor covers the text. The focus-out filter keeps the field
 * from handing anything over when it loses focus.
 */
#include "inventory/pricelists/PriceOverrideDelegate.h"

#include "inventory/pricelists/PriceOverridesTable.h"
#include "kit/widgets/Controls.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>

namespace tamarel::inventory {

namespace {

// Every row is 48 high, and the price column is a fixed 110 wide; kInset pads the editor inside
// its cell.
constexpr int kRowHeight = 48;
constexpr int kPriceWidth = 110;
constexpr int kInset = 6;

} // namespace

PriceOverrideDelegate::PriceOverrideDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

QWidget *PriceOverrideDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &index) const
{
    if (index.column() == PriceOverridesTable::RemoveColumn) {
        auto *remove = kit::makeButton(QStringLiteral("Remove"), QStringLiteral("tableLink"), parent);
        // The persistent index is checked at click time, so a button whose row is gone, or whose
        // model has been reset, does nothing.
        const QPersistentModelIndex row(index);
        connect(remove, &QPushButton::clicked, this, [row] {
            if (row.isValid())
                const_cast<QAbstractItemModel *>(row.model())->removeRow(row.row());
        });
        return remove;
    }
    auto *price = kit::makeInput(QStringLiteral("Override Price"), QStringLiteral("0.00"), parent);
    price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // textEdited fires only for user typing, not for setText, so each keystroke commits to the
    // model and programmatic updates are not echoed back.
    connect(price, &QLineEdit::textEdited, this,
            [this, price] { Q_EMIT const_cast<PriceOverrideDelegate *>(this)->commitData(price); });
    return price;
}

void PriceOverrideDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *price = qobject_cast<QLineEdit *>(editor);
    // Skipped while the field has focus, so a model update during typing cannot rewrite the text.
    // Typing "12." stays "12." even though the model would give back "12.00".
    if (price && !price->hasFocus())
        price->setText(index.data(Qt::EditRole).toString());
}

void PriceOverrideDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *price = qobject_cast<QLineEdit *>(editor))
        model->setData(index, price->text(), Qt::EditRole);
}

void PriceOverrideDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                 const QModelIndex &) const
{
    const QRect cell = option.rect.adjusted(kInset, 0, -kInset, 0);
    const int height = std::min(cell.height() - 2, editor->sizeHint().height());
    // Example: in a 48-high cell, an editor hinting 30 gets a height of min(46, 30) = 30 and is
    // placed centred, one pixel low.
    editor->setGeometry(cell.left(), cell.center().y() - height / 2 + 1, cell.width(), height);
}

void PriceOverrideDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cell's frame only: the open control stands in for its text.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    const QWidget *view = option.widget;
    // Falls back to the application style when the option carries no widget.
    QStyle *style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, view);
}

bool PriceOverrideDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // Each keystroke is already in the table; a field losing focus as its row
    // is removed has nothing left to hand over.
    if (event->type() == QEvent::FocusOut)
        return false;
    return QStyledItemDelegate::eventFilter(editor, event);
}

QSize PriceOverrideDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.column() == PriceOverridesTable::PriceColumn)
        return {kPriceWidth, kRowHeight};
    const QFontMetrics metrics(option.font);
    // The Remove column is the word's width plus five insets, so text 40 px wide gives a cell 70
    // wide.
    return {metrics.horizontalAdvance(QStringLiteral("Remove")) + 5 * kInset, kRowHeight};
}

} // namespace tamarel::inventory
