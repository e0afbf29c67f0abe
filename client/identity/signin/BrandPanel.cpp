#include "identity/signin/BrandPanel.h"

#include "identity/widgets/AuthPage.h"
#include "kit/widgets/Controls.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tamarel::identity {

using kit::makeLabel;
namespace {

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
    for (int i = 0; i < 4; ++i)
        chips->addWidget(figureChip(kFigures[i], this), i / 2, i % 2);
    column->addLayout(chips);
    column->addStretch(4);
    column->addWidget(
        makeLabel(QStringLiteral("Made for companies in the United Arab Emirates"), QStringLiteral("brandFoot"), this));
}

void BrandPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();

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
        painter.fillRect(lit.toAlignedRect().intersected(rect()), light);
    };
    glow({area.width() * 0.9, area.height() * 0.05}, area.width() * 0.55, QColor(217, 150, 47, 34));
    glow({area.width() * 0.05, area.height() * 1.0}, area.width() * 0.8, QColor(47, 184, 165, 40));

    QList<QLineF> grid;
    for (qreal x = 0; x < area.width(); x += 48)
        grid.append(QLineF(x, 0, x, area.height()));
    for (qreal y = 0; y < area.height(); y += 48)
        grid.append(QLineF(0, y, area.width(), y));
    painter.setPen(QPen(QColor(255, 255, 255, 10), 1));
    painter.drawLines(grid);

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
}

} // namespace tamarel::identity
