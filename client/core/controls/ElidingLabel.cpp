/*
 * Draws a single line of text that ends in an ellipsis when its contents rect is narrower than the
 * text, while text() keeps the whole string. The size hints cap the preferred width at the given
 * maximum and let the label shrink to about the width of "Mm…". cut() is the one test that both
 * painting and the tooltip use, so the whole text pops up exactly when the painted text is cut.
 */
#include "core/controls/ElidingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace tamarel::core {

ElidingLabel::ElidingLabel(QWidget *parent, int maximumTextWidth)
    : QLabel(parent)
    , m_maximumTextWidth(maximumTextWidth)
{
    // Plain text, so horizontalAdvance of text() measures what is drawn.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

ElidingLabel::ElidingLabel(const QString &text, const QString &role, QWidget *parent)
    : ElidingLabel(parent)
{
    if (!role.isEmpty())
        setProperty("role", role);
    setText(text);
}

QSize ElidingLabel::sizeHint() const
{
    const QSize natural = QLabel::sizeHint();
    return {std::min(natural.width(), m_maximumTextWidth), natural.height()};
}

QSize ElidingLabel::minimumSizeHint() const
{
    // For example, a natural width of 200 and a "Mm…" width of 30 give a minimum of 30; a hint
    // already below 30 stays as it is.
    return {std::min(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("Mm…"))),
            QLabel::minimumSizeHint().height()};
}

// Cut only what does not fit by the measure the size hint uses; the eliding
// measure alone may differ from it by a fraction of a pixel.
bool ElidingLabel::cut() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

bool ElidingLabel::event(QEvent *event)
{
    // Only when no tooltip is set explicitly; a set tooltip goes through QLabel as usual.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (cut())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Handled either way, so an uncut text never shows a stale tooltip.
        return true;
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    const QString shown = cut() ? fontMetrics().elidedText(text(), Qt::ElideRight, area.width()) : text();
    painter.drawText(area, int(alignment() | Qt::TextSingleLine), shown);
}

} // namespace tamarel::core
