/*
 * Works out where a letterhead image is drawn and the vertical band left for content, with fixed
 * 40-point margins when there is no image.
 */
#include "server/render/LetterheadLayout.h"

#include <algorithm>

namespace tamarel::server::render {

namespace {

constexpr qreal kPlainMargin = 40; // top and bottom without a letterhead
constexpr qreal kShareGap = 10;    // between the letterhead and the content

} // namespace

LetterheadPlacement placeLetterhead(QSizeF page, QSize image, int topShare, int bottomShare)
{
    LetterheadPlacement out{{}, kPlainMargin, page.height() - kPlainMargin};
    if (image.isEmpty())
        return out;
    const qreal scale = std::min(page.width() / image.width(), page.height() / image.height());
    const QSizeF drawn(image.width() * scale, image.height() * scale);
    out.image = QRectF(QPointF((page.width() - drawn.width()) / 2, 0), drawn);
    // A banner only pushes the content down: on an 842-point page, a 300-point drawn image starts
    // content at 310, and the bottom stays at 802.
    if (drawn.height() * 2 < page.height()) {
        out.contentTop = out.image.bottom() + kShareGap;
        return out;
    }
    out.contentTop = drawn.height() * topShare / 100.0 + kShareGap;
    out.contentBottom = out.image.bottom() - drawn.height() * bottomShare / 100.0 - kShareGap;
    return out;
}

} // namespace tamarel::server::render
