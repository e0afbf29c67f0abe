/*
 * Builds the shared frame of the account screens. A frameless scroll area holds a content column
 * with the product mark and name, then a width-bounded card centred between stretches. Screens
 * fill `card()`, and `productMark` scales the packaged icon for the brand line.
 */
#include "identity/widgets/AuthPage.h"

#include "kit/widgets/Controls.h"
#include "shell/assets/PngImage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::makeLabel;
using kit::makePlain;

QPixmap productMark(int size)
{
    // The sign-in screen shows the mark twice, at most 80 device pixels wide: the 128 px
    // image, which the start-up thread has usually read already with the window icons.
    const QImage source = assets::pngAsset(QStringLiteral("/icons/128x128.png"));
    // A missing image yields an empty pixmap, so the label shows nothing.
    if (source.isNull())
        return {};
    // The mark is drawn at twice the size and tagged with ratio 2: `productMark(36)` makes a 72×72
    // image laid out as 36 logical pixels.
    const qreal ratio = 2.0;
    QPixmap scaled =
        QPixmap::fromImage(source.scaled(QSize(size, size) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

AuthPage::AuthPage(QWidget *parent, int cardWidth)
    : QWidget(parent)
{
    setProperty("role", QStringLiteral("authPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The content follows the viewport size, so it scrolls only when it is taller than the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setProperty("role", QStringLiteral("pageScroll"));
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setProperty("role", QStringLiteral("authPage"));
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(20);
    // Together with the stretch of 2 at the end, spare height splits 1:2 above and below, so the
    // card sits above the middle.
    column->addStretch(1);

    m_brandLine = makePlain(content);
    auto *brandRow = new QHBoxLayout(m_brandLine);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(10);
    brandRow->addStretch();
    auto *mark = new QLabel(m_brandLine);
    mark->setPixmap(productMark(36));
    brandRow->addWidget(mark);
    brandRow->addWidget(makeLabel(QStringLiteral("Tamarel"), QStringLiteral("brandName"), m_brandLine));
    brandRow->addStretch();
    column->addWidget(m_brandLine);

    auto *frame = new QFrame(content);
    frame->setProperty("role", QStringLiteral("authCard"));
    frame->setMaximumWidth(cardWidth);
    // With the default width of 440 the card may shrink to 320; a width under 320 is its own
    // floor.
    frame->setMinimumWidth(std::min(cardWidth, 320));
    m_card = new QVBoxLayout(frame);
    m_card->setContentsMargins(32, 32, 32, 32);
    m_card->setSpacing(16);
    auto *centre = new QHBoxLayout;
    centre->addStretch();
    // The weight of 100 against the side stretches lets the card take the width up to its maximum.
    centre->addWidget(frame, 100);
    centre->addStretch();
    column->addLayout(centre);
    column->addStretch(2);
}

} // namespace tamarel::identity
