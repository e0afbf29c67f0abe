#include "identity/signin/BrandBackdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QThreadPool>

#include <memory>

namespace tamarel::identity {

QImage paintBrandBackdrop(QSize size, qreal pixelRatio)
{
    QImage image(size * pixelRatio, QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    const QRect bounds(QPoint(0, 0), size);

    QLinearGradient base(area.topLeft(), area.bottomRight());
    base.setColorAt(0, QColor(0x16, 0x24, 0x4a));
    base.setColorAt(1, QColor(0x0a, 0x0f, 0x1e));
    painter.fillRect(area, base);

    // Soft light from the mark's gold and teal, and a quiet grid of fine lines. A glow is
    // clear beyond its radius, so only the square around its circle is filled.
    auto glow = [&](QPointF centre, qreal radius, QColor colour) {
        QRadialGradient light(centre, radius);
        light.setColorAt(0, colour);
        colour.setAlpha(0);
        light.setColorAt(1, colour);
        const QRectF lit = QRectF(centre - QPointF(radius, radius), QSizeF(radius, radius) * 2).intersected(area);
        painter.fillRect(lit.toAlignedRect().intersected(bounds), light);
    };
    glow({area.width() * 0.9, area.height() * 0.05}, area.width() * 0.55, QColor(217, 150, 47, 34));
    glow({area.width() * 0.05, area.height() * 1.0}, area.width() * 0.8, QColor(47, 184, 165, 40));

    // Each line is a one-pixel band: filled spans, far cheaper than stroked lines.
    const QColor line(255, 255, 255, 10);
    for (int x = 0; x < size.width(); x += 48)
        painter.fillRect(x, 0, 1, size.height(), line);
    for (int y = 0; y < size.height(); y += 48)
        painter.fillRect(0, y, size.width(), 1, line);

    // A gold arc sweeping behind the heading.
    QPainterPath arc;
    arc.moveTo(area.width() * 0.55, area.height() + 20);
    arc.cubicTo(area.width() * 0.7, area.height() * 0.55, area.width() * 1.0, area.height() * 0.45, area.width() + 40,
                area.height() * 0.2);
    QLinearGradient gold(area.topLeft(), area.topRight());
    gold.setColorAt(0, QColor(244, 199, 102, 0));
    gold.setColorAt(1, QColor(244, 199, 102, 90));
    painter.setPen(QPen(QBrush(gold), 2));
    painter.drawPath(arc);
    return image;
}

void BrandBackdrop::prepare(QSize size, qreal pixelRatio)
{
    if (size.isEmpty() || (size == m_pendingSize && pixelRatio == m_pendingRatio))
        return;
    // A promise's future does not wait for its work when dropped, as std::async's would.
    auto promise = std::make_shared<std::promise<QImage>>();
    m_pending = promise->get_future().share();
    m_pendingSize = size;
    m_pendingRatio = pixelRatio;
    QThreadPool::globalInstance()->start(
        [promise, size, pixelRatio] { promise->set_value(paintBrandBackdrop(size, pixelRatio)); });
}

const QImage &BrandBackdrop::image(QSize size, qreal pixelRatio)
{
    const auto fits = [&](const QImage &image) {
        return image.deviceIndependentSize().toSize() == size && image.devicePixelRatio() == pixelRatio;
    };
    if (fits(m_image))
        return m_image;
    if (m_pending.valid() && m_pendingSize == size && m_pendingRatio == pixelRatio)
        m_image = m_pending.get();
    else
        m_image = paintBrandBackdrop(size, pixelRatio);
    return m_image;
}

} // namespace tamarel::identity
