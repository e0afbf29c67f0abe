/*
 * Draws a thin rounded bar filled in proportion to a percentage. The constructor clamps the value
 * to 0–100, stores the `tone` property and fixes the height at 8 px. paintEvent paints the track
 * with the palette's Window colour and the fill with its WindowText colour.
 */
#include "sales/customers/WorkspaceControls.h"

#include "kit/widgets/Controls.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace tamarel::sales {

UsageBar::UsageBar(int percent, const QString &tone, QWidget *parent)
    : QLabel(parent)
    , m_percent(std::clamp(percent, 0, 100))
{
    setProperty("tone", tone);
    setFixedHeight(8);
    setAccessibleName(QString::number(m_percent) + u'%');
}

void UsageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = rect();
    const qreal radius = track.height() / 2;
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(track, radius, radius);
    // At 0 % only the track is drawn.
    if (m_percent == 0)
        return;
    QRectF fill = track;
    // The fill is never narrower than the bar is tall, so a tiny share still shows as a round dot.
    // For example, 1 % of 300 px gives 3 px, raised to 8.
    fill.setWidth(std::max(track.height(), track.width() * m_percent / 100.0));
    painter.setBrush(palette().color(QPalette::WindowText));
    painter.drawRoundedRect(fill, radius, radius);
}

} // namespace tamarel::sales
