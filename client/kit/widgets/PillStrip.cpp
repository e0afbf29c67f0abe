/*
 * Lays out checkable buttons left to right and starts a new row when the next one would pass the
 * width. arrange runs the same flow both to measure and to place. Size hints, heightForWidth and
 * resizes all go through it, and adding or renaming a pill asks the parent layout to measure
 * again.
 */
#include "kit/widgets/PillStrip.h"

#include "kit/widgets/Controls.h"

#include <QPushButton>
#include <algorithm>

namespace tamarel::kit {

namespace {

constexpr int kGap = 6;

} // namespace

PillStrip::PillStrip(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Height-for-width lets parent layouts ask heightForWidth how tall the wrapped rows are at a
    // given width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QPushButton *PillStrip::addPill(const QString &text, const QString &role)
{
    auto *pill = makeButton(text, role, this);
    pill->setCheckable(true);
    m_pills.append(pill);
    updateGeometry();
    return pill;
}

void PillStrip::setPillText(int index, const QString &text)
{
    // value() gives null for an index out of range, so such calls do nothing.
    QPushButton *pill = m_pills.value(index);
    if (!pill || pill->text() == text)
        return;
    setButtonText(pill, text);
    updateGeometry();
    // Placed now as well, because the width may stay the same and then no resize event would come.
    arrange(width(), true);
}

int PillStrip::arrange(int width, bool place) const
{
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QPushButton *pill : m_pills) {
        const QSize size = pill->sizeHint();
        // The x > 0 test keeps a pill wider than the strip alone on its row rather than leaving an
        // empty row before it. Example: at width 200, pills of 120 and 100 put the second at
        // x=126; 226 > 200, so it wraps.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        if (place)
            pill->setGeometry(x, y, size.width(), size.height());
        x += size.width() + kGap;
        rowHeight = std::max(rowHeight, size.height());
    }
    // The height is the last row's top plus its tallest pill, or 0 with no pills.
    return y + rowHeight;
}

QSize PillStrip::sizeHint() const
{
    int width = 0;
    for (QPushButton *pill : m_pills)
        width += pill->sizeHint().width() + kGap;
    return {width, arrange(width, false)};
}

QSize PillStrip::minimumSizeHint() const
{
    int widest = 0;
    for (QPushButton *pill : m_pills)
        widest = std::max(widest, pill->sizeHint().width());
    return {widest, arrange(widest, false)};
}

void PillStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width(), true);
}

} // namespace tamarel::kit
