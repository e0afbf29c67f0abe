/*
 * Builds a side panel as one column: a heading row, a top layout, a scrolling area holding the
 * lead, the tab strip and the body, then a footer of action buttons. Screens fill the layouts the
 * header exposes. The tabs only keep which pill is checked and report clicks through tabChosen;
 * drawing the body is left to the screen. dock() turns on self-placement: the drawer then follows
 * its parent's resizes and new children and keeps itself over the parent's right edge.
 */
#include "kit/drawer/DetailDrawer.h"

#include "kit/widgets/Controls.h"
#include "kit/widgets/PillStrip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::kit {

namespace {

// The room a docked drawer leaves of its parent, so that the list shows it is there.
constexpr int kParentShown = 40;

} // namespace

DetailDrawer::DetailDrawer(const QString &name, QWidget *parent)
    : QFrame(parent)
    , m_heading(new QHBoxLayout)
    , m_title(makeLabel({}, QStringLiteral("title"), this))
    , m_badge(makeLabel({}, QStringLiteral("roleBadge"), this))
    , m_subtitle(makeLabel({}, QStringLiteral("muted"), this))
    , m_top(new QVBoxLayout)
    , m_lead(new QVBoxLayout)
{
    setProperty("role", QStringLiteral("sidePanel"));
    setAccessibleName(name);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 14);
    outer->setSpacing(12);

    m_heading->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(10);
    m_title->setMinimumWidth(0);
    // With its horizontal size ignored and no minimum width, a long title is cut short instead of
    // widening the drawer; setTitle puts the full text in the tooltip.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    titleLine->addWidget(m_title, 1);
    m_badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_badge->hide();
    titleLine->addWidget(m_badge, 0, Qt::AlignVCenter);
    titles->addLayout(titleLine);
    m_subtitle->setWordWrap(true);
    m_subtitle->hide();
    titles->addWidget(m_subtitle);
    m_heading->addLayout(titles, 1);
    auto *close = makeButton(QStringLiteral("×"), QStringLiteral("ghost"), this);
    close->setToolTip(QStringLiteral("Close"));
    // The drawer does not hide itself; the screen decides what closing does.
    connect(close, &QPushButton::clicked, this, &DetailDrawer::closeRequested);
    m_heading->addWidget(close, 0, Qt::AlignTop);
    outer->addLayout(m_heading);
    m_top->setSpacing(8);
    outer->addLayout(m_top);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content sits on the drawer's own surface.
    scroll->setProperty("role", QStringLiteral("plain"));
    scroll->viewport()->setProperty("role", QStringLiteral("plain"));
    auto *content = makePlain(scroll);
    auto *column = new QVBoxLayout(content);
    // The right margin keeps the content clear of the scroll bar.
    column->setContentsMargins(0, 4, 10, 12);
    column->setSpacing(12);
    m_lead->setSpacing(10);
    column->addLayout(m_lead);
    m_tabs = new PillStrip(content);
    m_tabs->hide();
    column->addWidget(m_tabs);
    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    column->addLayout(m_body);
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    m_footer = makePlain(this);
    m_actions = new QHBoxLayout(m_footer);
    m_actions->setContentsMargins(0, 0, 0, 0);
    m_actions->setSpacing(8);
    // The stretch starts as the row's only item, and addAction places buttons on either side of
    // it. The footer stays hidden until the first action arrives.
    m_actions->addStretch();
    m_footer->hide();
    outer->addWidget(m_footer);
}

void DetailDrawer::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setToolTip(title);
}

void DetailDrawer::setBadge(const QString &text, const QString &tone)
{
    m_badge->setText(text);
    m_badge->setProperty("tone", tone);
    // The tone is a dynamic property, so the style must be polished again before selectors on it
    // take effect.
    m_badge->style()->unpolish(m_badge);
    m_badge->style()->polish(m_badge);
    m_badge->setVisible(!text.isEmpty());
}

void DetailDrawer::setSubtitle(const QString &text)
{
    m_subtitle->setText(text);
    m_subtitle->setVisible(!text.isEmpty());
}

int DetailDrawer::addTab(const QString &label)
{
    QPushButton *tab = m_tabs->addPill(label, QStringLiteral("tab"));
    // Indexes follow the order of addTab calls. The first tab starts checked because m_current
    // starts at 0, and a tab added after setCurrentTab picks up that choice.
    const int index = m_tabCount++;
    tab->setChecked(index == m_current);
    connect(tab, &QPushButton::clicked, this, [this, index] {
        setCurrentTab(index);
        Q_EMIT tabChosen(index);
    });
    m_tabs->show();
    return index;
}

void DetailDrawer::setTabText(int index, const QString &label)
{
    m_tabs->setPillText(index, label);
}

void DetailDrawer::setCurrentTab(int index)
{
    m_current = index;
    // The loop runs until pill() returns null, so every pill in the strip is updated.
    for (int i = 0; QPushButton *tab = m_tabs->pill(i); ++i)
        tab->setChecked(i == index);
}

void DetailDrawer::clearBody()
{
    clearLayout(m_body);
}

QPushButton *DetailDrawer::addAction(const QString &text, const QString &role)
{
    // Non-primary buttons go just before the trailing stretch, at index count() - 1. For example,
    // Delete, then Save as primary, then Export gives Delete, Export, stretch, Save.
    auto *button = makeButton(text, role, m_footer);
    // The primary action stands at the far end, the others from the start.
    if (role == QStringLiteral("primary"))
        m_actions->addWidget(button);
    else
        m_actions->insertWidget(m_actions->count() - 1, button);
    m_footer->show();
    return button;
}

void DetailDrawer::dock(int width)
{
    // A width of zero or less makes place() do nothing, so the drawer stays wherever a layout puts
    // it.
    m_dockWidth = width;
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    place();
}

bool DetailDrawer::eventFilter(QObject *watched, QEvent *event)
{
    // The drawer only reacts here and passes the event on to the base filter.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // A widget the parent gained later would otherwise be drawn over the drawer.
    if (watched == parentWidget() && event->type() == QEvent::ChildAdded && isVisible())
        raise();
    return QFrame::eventFilter(watched, event);
}

void DetailDrawer::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // A docked drawer may have been hidden while its parent changed size, so it is placed and
    // raised again each time it appears.
    if (m_dockWidth > 0) {
        place();
        raise();
    }
}

void DetailDrawer::place()
{
    QWidget *host = parentWidget();
    if (m_dockWidth <= 0 || !host)
        return;
    // The width is capped so that kParentShown pixels of the parent stay in view, and it never
    // goes below 0. A 600-wide parent with a dock width of 420 gives 420 at x 180; a 400-wide
    // parent gives 360 at x 40; a 30-wide parent gives 0.
    const int width = std::max(0, std::min(m_dockWidth, host->width() - kParentShown));
    setGeometry(host->width() - width, 0, width, host->height());
}

} // namespace tamarel::kit
