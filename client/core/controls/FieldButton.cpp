/*
 * Paints a chooser's closed face: the style sheet's background, a caret at the right and the text
 * elided beside it, drawn larger for a glyph. A click or an opening key only emits openRequested;
 * the listener decides what opens.
 */
#include "core/controls/FieldButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace tamarel::core {

FieldButton::FieldButton(QWidget *parent)
    : QWidget(parent)
{
    setProperty("role", QStringLiteral("field"));
    setAttribute(Qt::WA_StyledBackground);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FieldButton::setText(const QString &text, bool placeholder)
{
    m_text = text;
    // The "placeholder" property feeds the style sheet, and Qt does not reapply style rules when a
    // property changes. Re-polishing is therefore done only when the flag flips.
    if (m_placeholder != placeholder) {
        m_placeholder = placeholder;
        setProperty("placeholder", placeholder);
        style()->unpolish(this);
        style()->polish(this);
    }
    // The size hint depends on the text, so layouts must ask for it again.
    updateGeometry();
    update();
}

void FieldButton::setGlyphText(bool glyph)
{
    m_glyph = glyph;
    update();
}

QSize FieldButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Width is the text plus 48 for the padding and caret, at least 160; a 200-pixel text asks for
    // 248. Height is at least kHeight.
    return {std::max(160, metrics.horizontalAdvance(m_text) + 48), std::max(kHeight, metrics.height() + 16)};
}

QSize FieldButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {60, std::max(kHeight, metrics.height() + 16)};
}

void FieldButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    // 12 pixels of padding on the left and 10 on the right. The caret takes the rightmost 12, and
    // the text stops 6 short of the caret.
    const QRect inner = contentsRect().adjusted(12, 0, -10, 0);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect caret(inner.right() - 12, inner.top(), 12, inner.height());
    painter.drawText(caret, Qt::AlignCenter, QStringLiteral("▾"));
    const QRect textRect = inner.adjusted(0, 0, -caret.width() - 6, 0);
    QFont textFont = font();
    if (m_glyph)
        textFont.setPixelSize(QFontInfo(font()).pixelSize() * 3 / 2);
    painter.setFont(textFont);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(textFont).elidedText(m_text, Qt::ElideRight, textRect.width()));
}

void FieldButton::mousePressEvent(QMouseEvent *event)
{
    // A disabled field ignores the click.
    if (event->button() == Qt::LeftButton && isEnabled())
        Q_EMIT openRequested();
}

void FieldButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Down opens only with Alt; plain Down goes on to QWidget.
    const bool opens = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F4 ||
                       (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (opens) {
        Q_EMIT openRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FieldButton::changeEvent(QEvent *event)
{
    // The hand cursor only hints at a click while the click can open something.
    if (event->type() == QEvent::EnabledChange)
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::changeEvent(event);
}

} // namespace tamarel::core
