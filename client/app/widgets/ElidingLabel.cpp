/*
 * Draws the label's text on one line and cuts it at the right with an ellipsis when the text is
 * wider than the room it is given. The size hints cap the preferred width at the configured
 * maximum and let a layout shrink the label to about two letters and the ellipsis. The paint
 * handler replaces QLabel's own text drawing.
 */
#include "app/widgets/ElidingLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace tamarel::app {

ElidingLabel::ElidingLabel(QWidget *parent, int maximumTextWidth)
    : QLabel(parent)
    , m_maximumTextWidth(maximumTextWidth)
{
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ElidingLabel::sizeHint() const
{
    const QSize natural = QLabel::sizeHint();
    return {std::min(natural.width(), m_maximumTextWidth), natural.height()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    // The minimum is the width of "Mm…", or the preferred width if that is smaller, so a short
    // text never asks for more than it needs.
    return {std::min(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("Mm…"))),
            QLabel::minimumSizeHint().height()};
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    // Paints the style sheet background itself, because QLabel::paintEvent is never called here.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, int(alignment() | Qt::TextSingleLine),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace tamarel::app
