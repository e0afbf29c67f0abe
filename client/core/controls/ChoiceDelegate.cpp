/*
 * Paints choice rows by hand instead of using the default item look. A rounded background marks
 * the current or hovered row. Space for the check mark and then the note is taken from the right
 * edge, and the label is elided into whatever width is left. Row content comes from LeadingRole,
 * NoteRole and ChosenRole. sizeHint keeps the base width but fixes every row to the height given
 * to the constructor.
 */
#include "core/controls/ChoiceDelegate.h"

#include <QAbstractItemView>
#include <QPainter>

namespace tamarel::core {

ChoiceDelegate::ChoiceDelegate(int rowHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_rowHeight(rowHeight)
{
}

QSize ChoiceDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), m_rowHeight};
}

void ChoiceDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Inside a view, its palette and current index are used, so the keyboard's current row is
    // highlighted like a hovered one.
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const QPalette &palette = view ? view->palette() : option.palette;
    const bool current = view && view->currentIndex() == index;
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool chosen = index.data(ChosenRole).toBool();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The row is inset 4 px at the sides and 1 px at the top and bottom, leaving gaps between the
    // rounded backgrounds.
    const QRect row = option.rect.adjusted(4, 1, -4, -1);
    if (current || hovered) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::AlternateBase));
        painter->drawRoundedRect(row, 6, 6);
    }

    QRect text = row.adjusted(10, 0, -10, 0);
    const QString leading = index.data(LeadingRole).toString();
    if (!leading.isEmpty()) {
        QFont flagFont = option.font;
        // The leading glyph is drawn at 1.5 times the font's pixel size, for example 18 px for a
        // 12 px font.
        flagFont.setPixelSize(QFontInfo(option.font).pixelSize() * 3 / 2);
        painter->setFont(flagFont);
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(QRect(text.left(), text.top(), 28, text.height()), Qt::AlignVCenter | Qt::AlignLeft, leading);
        // The glyph sits in a 28 px box. The label starts 34 px further right, leaving a 6 px gap.
        text.setLeft(text.left() + 34);
    }
    painter->setFont(option.font);

    if (chosen) {
        painter->setPen(palette.color(QPalette::Highlight));
        painter->drawText(QRect(text.right() - 14, text.top(), 14, text.height()), Qt::AlignCenter,
                          QStringLiteral("✓"));
        // The check takes the last 14 px. 22 px are reserved so the note or label keeps an 8 px
        // gap before it.
        text.setRight(text.right() - 22);
    }
    const QString note = index.data(NoteRole).toString();
    if (!note.isEmpty()) {
        QColor muted = palette.color(QPalette::Text);
        muted.setAlpha(150);
        painter->setPen(muted);
        // The note is measured with the row's own font metrics and right-aligned. The label then
        // loses the note's width plus a 12 px gap.
        const int noteWidth = option.fontMetrics.horizontalAdvance(note);
        painter->drawText(QRect(text.right() - noteWidth, text.top(), noteWidth, text.height()),
                          Qt::AlignVCenter | Qt::AlignRight, note);
        text.setRight(text.right() - noteWidth - 12);
    }
    QFont labelFont = option.font;
    // The chosen label is DemiBold, and it is elided with that bolder font's metrics so the text
    // still fits.
    labelFont.setWeight(chosen ? QFont::DemiBold : QFont::Normal);
    painter->setFont(labelFont);
    painter->setPen(palette.color(QPalette::Text));
    const QString label = index.data(Qt::DisplayRole).toString();
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(labelFont).elidedText(label, Qt::ElideRight, text.width()));
    painter->restore();
}

} // namespace tamarel::core
