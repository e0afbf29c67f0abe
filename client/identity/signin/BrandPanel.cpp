/*
 * Builds the left panel of the sign-in screen: a column with the product mark and name, a tagline,
 * a three-line heading, a one-line description, a two-by-two grid of figure chips and a footer,
 * spaced by weighted stretches. Nothing is painted from the style sheet. Each resize asks the
 * BrandBackdrop to start drawing an image of the new size on a pool thread. Each paint then takes
 * that image, or one drawn on the spot for any other size, and draws it at the origin.
 */
#include "identity/signin/BrandPanel.h"

#include "identity/widgets/AuthPage.h"
#include "kit/widgets/Controls.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::makeLabel;
namespace {

// One chip's text as UTF-8 literals: the value is shown large, with the caption beneath it.
struct Figure {
    const char *value;
    const char *caption;
};

// What the program covers, in numbers a buyer can check.
constexpr Figure kFigures[]{
    {"30", "Modules, one login"},
    {"5%", "UAE VAT built in"},
    {"150+", "Currencies"},
    {"24/7", "On your desktop"},
};

// Both labels are parented to the chip, so they are deleted with it. Their look comes from the
// "brandFigure" and "brandCaption" roles, not from code.
QFrame *figureChip(const Figure &figure, QWidget *parent)
{
    auto *chip = new QFrame(parent);
    chip->setProperty("role", QStringLiteral("brandChip"));
    auto *column = new QVBoxLayout(chip);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(2);
    column->addWidget(makeLabel(QString::fromUtf8(figure.value), QStringLiteral("brandFigure"), chip));
    column->addWidget(makeLabel(QString::fromUtf8(figure.caption), QStringLiteral("brandCaption"), chip));
    return chip;
}

} // namespace

BrandPanel::BrandPanel(QWidget *parent)
    : QWidget(parent)
{
    setProperty("role", QStringLiteral("brandPanel"));
    setAttribute(Qt::WA_StyledBackground, false);
    // The backdrop covers every pixel, so nothing beneath it needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(56, 48, 56, 48);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *mark = new QLabel(this);
    mark->setPixmap(productMark(40));
    top->addWidget(mark);
    top->addWidget(makeLabel(QStringLiteral("Tamarel"), QStringLiteral("brandProduct"), this));
    top->addStretch();
    column->addLayout(top);
    // The 3 here and the 4 below split the spare height 3:4, so the text sits a little above the
    // middle; with 70 spare pixels, 30 go above and 40 below.
    column->addStretch(3);

    column->addWidget(makeLabel(QStringLiteral("ALL-IN-ONE"), QStringLiteral("brandTagline"), this));
    column->addSpacing(14);
    auto *heading = makeLabel(QStringLiteral("Enterprise\nResource\nPlanning"), QStringLiteral("brandHeading"), this);
    heading->setAccessibleName(QStringLiteral("Enterprise Resource Planning"));
    column->addWidget(heading);
    column->addSpacing(18);
    auto *line = makeLabel(QStringLiteral("Manage inventory, sales, purchases, and financials — all in one place."),
                           QStringLiteral("brandLine"), this);
    line->setWordWrap(true);
    line->setMaximumWidth(420);
    column->addWidget(line);
    column->addSpacing(32);

    auto *chips = new QGridLayout;
    chips->setHorizontalSpacing(12);
    chips->setVerticalSpacing(12);
    // The count 4 matches kFigures. i / 2 picks the row and i % 2 the column, so the entries land
    // at (0,0), (0,1), (1,0) and (1,1).
    for (int i = 0; i < 4; ++i)
        chips->addWidget(figureChip(kFigures[i], this), i / 2, i % 2);
    column->addLayout(chips);
    column->addStretch(4);
    column->addWidget(
        makeLabel(QStringLiteral("Made for companies in the United Arab Emirates"), QStringLiteral("brandFoot"), this));
}

void BrandPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Starts drawing the backdrop for the new size now, so that it is usually done by the time
    // paintEvent asks for it.
    m_backdrop.prepare(event->size(), devicePixelRatioF());
}

void BrandPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Draws the prepared image when size() and the ratio match the last prepare call; otherwise
    // the backdrop is drawn synchronously here.
    painter.drawImage(QPoint(0, 0), m_backdrop.image(size(), devicePixelRatioF()));
}

} // namespace tamarel::identity
