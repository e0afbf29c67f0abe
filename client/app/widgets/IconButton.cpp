/*
 * A push button whose icon is rendered from a named interface SVG in a tint colour. An optional
 * small trailing icon near the right edge and a rounded count badge at the top right are drawn
 * over the normal button painting. Changing the icon name or the tint renders the icon again;
 * changing the trailing icon, the badge or the badge colour only repaints. repolish and
 * setStyleState make style sheet selectors that test dynamic properties take effect.
 */
#include "app/widgets/IconButton.h"

#include "app/widgets/UiIcon.h"

#include <QLayout>
#include <QPainter>
#include <QStyle>

namespace tamarel::app {

void repolish(QWidget *widget)
{
    // Unpolishing and then polishing makes the style check property-based selectors again. The
    // style does not do this by itself when a dynamic property changes.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

IconButton::IconButton(const QString &iconName, const QString &text, QWidget *parent)
    : QPushButton(parent)
    , m_iconName(iconName)
{
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    setLabel(text);
    refreshIcon();
}

void IconButton::setLabel(const QString &label)
{
    // A single "&" would mark a keyboard mnemonic and vanish from the text.
    setText(QString(label).replace(QLatin1Char('&'), QLatin1String("&&")));
    // The accessible name gets the label without the doubled ampersands.
    setAccessibleName(label);
}

QSize IconButton::sizeHint() const
{
    const QSize own = QPushButton::sizeHint();
    // With a child layout, the width comes from that layout's hint, so a button that lays out its
    // own labels is sized by them. The height stays QPushButton's.
    return layout() ? QSize(layout()->sizeHint().width(), own.height()) : own;
}

void IconButton::setIconName(const QString &name)
{
    m_iconName = name;
    refreshIcon();
}

void IconButton::setTrailingIcon(const QString &name)
{
    m_trailing = name;
    update();
}

void IconButton::setBadge(const QString &badge)
{
    m_badge = badge;
    update();
}

void IconButton::setIconTint(const QColor &color)
{
    m_tint = color;
    refreshIcon();
}

void IconButton::setBadgeColor(const QColor &color)
{
    m_badgeColor = color;
    update();
}

void IconButton::setStyleState(const char *name, const QVariant &value)
{
    // An unchanged value is skipped, which avoids a needless restyle and repaint.
    if (property(name) == value)
        return;
    setProperty(name, value);
    repolish(this);
}

void IconButton::refreshIcon()
{
    if (m_iconName.isEmpty()) {
        setIcon(QIcon());
        return;
    }
    // The icon is rendered at the current icon size (18 unless changed) and the widget's device
    // pixel ratio; uiIcon caches each such combination.
    setIcon(QIcon(uiIcon(m_iconName, iconSize().width(), m_tint, devicePixelRatioF())));
}

void IconButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (m_trailing.isEmpty() && m_badge.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_trailing.isEmpty()) {
        const int edge = 14;
        const QPixmap chevron = uiIcon(m_trailing, edge, m_tint, devicePixelRatioF());
        // The 14-pixel trailing icon sits 12 pixels from the right edge, centred vertically.
        painter.drawPixmap(width() - edge - 12, (height() - edge) / 2, chevron);
    }
    if (!m_badge.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        const int textWidth = QFontMetrics(font).horizontalAdvance(m_badge);
        // The pill is the text width plus 4 pixels on each side, but at least 16 wide. Text 20
        // wide gives 28; a single digit stays at 16.
        const int w = std::max(16, textWidth + 8);
        const QRect pill(width() - w - 1, 1, w, 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_badgeColor);
        painter.drawRoundedRect(pill, 8, 8);
        painter.setPen(Qt::white);
        painter.drawText(pill, Qt::AlignCenter, m_badge);
    }
}

} // namespace tamarel::app
