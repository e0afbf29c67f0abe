#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace tamarel::server::render {

// Where a letterhead image goes on a page and where the document may write.
// The image keeps its own proportions: it is drawn at the page width from the
// top (scaled down to the page height when it is taller than the page). A
// full-page design then fills the page and its header and footer shares
// (percent of its drawn height) keep the content off them; a banner, shorter
// than half the page, is a header only and the content starts below it.
struct LetterheadPlacement {
    QRectF image; // empty when there is no letterhead
    qreal contentTop = 0;
    qreal contentBottom = 0; // from the top of the page
};

LetterheadPlacement placeLetterhead(QSizeF page, QSize image, int topShare, int bottomShare);

} // namespace tamarel::server::render
