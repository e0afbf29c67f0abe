/*
 * Renders a named SVG from the embedded asset table into a square pixmap of a single colour. The
 * result is kept in a static table keyed by name, size, colour and pixel ratio. Entries are never
 * removed from it.
 */
#include "app/widgets/UiIcon.h"

#include "shell/assets/AssetTable.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace tamarel::app {

QPixmap uiIcon(const QString &name, int edge, const QColor &color, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> drawn;
    const QString key =
        QStringLiteral("%1/%2/%3/%4").arg(name).arg(edge).arg(color.name(QColor::HexArgb)).arg(devicePixelRatio);
    // A repeated request returns the stored pixmap without reading or rendering anything.
    if (const auto found = drawn.constFind(key); found != drawn.constEnd())
        return *found;

    const auto svg = assets::AssetTable::embedded().read(QStringLiteral("/icons/ui/%1.svg").arg(name));
    // For a missing asset nothing is cached, so the same lookup is tried again on the next call.
    if (!svg.ok())
        return {};
    QSvgRenderer renderer(svg.data);
    // The image is in device pixels: 18 logical pixels at ratio 1.5 give 27. Setting the ratio on
    // the pixmap below keeps its logical size at 18.
    const int pixels = qRound(edge * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // The drawing is black on clear: keep its shape, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    drawn.insert(key, pixmap);
    return pixmap;
}

} // namespace tamarel::app
