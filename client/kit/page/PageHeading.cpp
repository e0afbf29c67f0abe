/*
 * Lays out a column with the title and the wrapping subtitle beside a row of buttons. On each
 * resize it stacks the two vertically when the width cannot hold the buttons plus kTitleRoom for
 * the titles.
 */
#include "kit/page/PageHeading.h"

#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace tamarel::kit {

namespace {

// The least room the titles keep beside the buttons.
constexpr int kTitleRoom = 320;

} // namespace

PageHeading::PageHeading(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_title(makeLabel(title, QStringLiteral("pageTitle"), this))
    , m_buttons(new QHBoxLayout)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    m_subtitle = makeLabel(subtitle, QStringLiteral("muted"), this);
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_subtitle);
    // Stretch 1 lets the titles take the spare width and pushes the buttons to the right;
    // resizeEvent rewrites this stretch at index 0.
    m_row->addLayout(titles, 1);
    m_buttons->setSpacing(8);
    m_row->addLayout(m_buttons);
}

QPushButton *PageHeading::addButton(const QString &text, const QString &role)
{
    auto *button = makeButton(text, role, this);
    // Top alignment keeps the buttons level with the title when the subtitle wraps onto more
    // lines.
    m_buttons->addWidget(button, 0, Qt::AlignTop);
    return button;
}

void PageHeading::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // With buttons needing 200 pixels, any width under 520 turns the row vertical.
    const bool narrow = width() < m_buttons->sizeHint().width() + kTitleRoom;
    m_row->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Stacked, the titles keep together instead of taking the spare height.
    m_row->setStretch(0, narrow ? 0 : 1);
}

} // namespace tamarel::kit
