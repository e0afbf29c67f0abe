#include "sales/customers/WorkspaceControls.h"

#include "identity/widgets/Controls.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace tamarel::sales {

namespace {

constexpr int kGap = 6;

} // namespace

PillStrip::PillStrip(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QPushButton *PillStrip::addPill(const QString &text)
{
    auto *pill = identity::makeButton(text, QStringLiteral("tab"), this);
    pill->setCheckable(true);
    m_pills.append(pill);
    updateGeometry();
    return pill;
}

void PillStrip::setPillText(int index, const QString &text)
{
    QPushButton *pill = m_pills.value(index);
    if (!pill || pill->text() == text)
        return;
    identity::setButtonText(pill, text);
    updateGeometry();
    arrange(width(), true);
}

int PillStrip::arrange(int width, bool place) const
{
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    for (QPushButton *pill : m_pills) {
        const QSize size = pill->sizeHint();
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
    if (m_percent == 0)
        return;
    QRectF fill = track;
    fill.setWidth(std::max(track.height(), track.width() * m_percent / 100.0));
    painter.setBrush(palette().color(QPalette::WindowText));
    painter.drawRoundedRect(fill, radius, radius);
}

} // namespace tamarel::sales
