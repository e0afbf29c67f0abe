#pragma once

#include <QImage>
#include <QSize>

#include <future>

namespace tamarel::identity {

// The brand panel's backdrop (navy gradient, gold and teal glows, a fine grid and a
// gold arc) for a panel of `size` logical pixels at `pixelRatio`. It draws into an
// image, so it may run on any thread.
QImage paintBrandBackdrop(QSize size, qreal pixelRatio);

// A backdrop drawn on a pool thread while the window lays itself out and paints what
// comes before it. Asking for another size drops the pending one without waiting.
class BrandBackdrop {
public:
    void prepare(QSize size, qreal pixelRatio);
    // The backdrop for exactly this size and ratio: the prepared one (waiting for it if
    // it is not done yet) or, for any other, one drawn here and now.
    const QImage &image(QSize size, qreal pixelRatio);

private:
    std::shared_future<QImage> m_pending;
    QSize m_pendingSize;
    qreal m_pendingRatio = 0;
    QImage m_image;
};

} // namespace tamarel::identity
