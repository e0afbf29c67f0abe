/*
 * Runs the welcome tour as a full-frame overlay driven by TourStore. Every store change calls
 * follow, which hides the overlay unless the welcome tour is active. At step 0 it rebuilds the
 * step list from the anchors currently visible, then fills the card for the current step. place
 * puts the card beside, below or to the right of the anchor; paintEvent dims the frame except for
 * a rounded hole around it; and an event filter on the frame re-fits both on resize. Next finishes
 * the tour on the last step, while Skip, Escape and an empty step list skip it.
 */
#include "app/tour/TourOverlay.h"

#include "app/tour/TourStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::app {
namespace {

constexpr int kCardWidth = 320;
// Number of pixels the highlighted hole extends beyond the anchor on each side.
constexpr int kHalo = 6;

} // namespace

const QList<TourStep> &welcomeTour()
{
    // Each step's anchor must equal some widget's "tourKey" property for the step to be shown.
    static const QList<TourStep> steps{
        {QStringLiteral("sidebar"), QStringLiteral("Your workspace"),
         QStringLiteral("Every module lives in the sidebar. Groups open one at a time, and the menu button folds "
                        "the sidebar down to icons.")},
        {QStringLiteral("nav-sales"), QStringLiteral("Sales"),
         QStringLiteral("Customers, quotes, orders, deliveries and invoices, in the order the work flows.")},
        {QStringLiteral("navbar-search"), QStringLiteral("Search everything"),
         QStringLiteral("Find customers, invoices, orders, items and vendors by name or number. Ctrl K brings you "
                        "here from anywhere.")},
        {QStringLiteral("navbar-notif"), QStringLiteral("Notifications"),
         QStringLiteral("Invitations, approval requests and follow-ups arrive here as they happen.")},
        {QStringLiteral("navbar-org"), QStringLiteral("Organizations"),
         QStringLiteral("Switch between the companies you belong to, or open their settings and members.")},
        {QStringLiteral("navbar-user"), QStringLiteral("Your account"),
         QStringLiteral("Your profile and signing out. Alt + / lists the keyboard shortcuts.")},
    };
    return steps;
}

TourOverlay::TourOverlay(TourStore &store, QWidget *frame)
    : QWidget(frame)
    , m_store(store)
{
    setProperty("role", QStringLiteral("tourOverlay"));
    // Strong focus lets follow take keyboard focus, so Escape reaches keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Stays hidden until follow sees the welcome tour active.
    hide();

    m_card = new QFrame(this);
    m_card->setProperty("role", QStringLiteral("dialog"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setFixedWidth(kCardWidth);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(20, 18, 20, 16);
    column->setSpacing(8);
    m_counter = new QLabel(m_card);
    m_counter->setProperty("role", QStringLiteral("tourCounter"));
    m_title = new QLabel(m_card);
    m_title->setProperty("role", QStringLiteral("dialogTitle"));
    m_text = new QLabel(m_card);
    m_text->setProperty("role", QStringLiteral("dialogMessage"));
    m_text->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *skip = new QPushButton(tr("Skip tour"), m_card);
    skip->setProperty("role", QStringLiteral("textButton"));
    skip->setAccessibleName(skip->text());
    m_back = new QPushButton(tr("Back"), m_card);
    m_back->setAccessibleName(m_back->text());
    m_next = new QPushButton(tr("Next"), m_card);
    m_next->setProperty("role", QStringLiteral("primary"));
    buttons->addWidget(skip);
    buttons->addStretch();
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    column->addWidget(m_counter);
    column->addWidget(m_title);
    column->addWidget(m_text);
    column->addSpacing(6);
    column->addLayout(buttons);

    connect(skip, &QPushButton::clicked, &m_store, &TourStore::skip);
    connect(m_back, &QPushButton::clicked, &m_store, &TourStore::prev);
    connect(m_next, &QPushButton::clicked, this, [this] {
        // Counts against the filtered steps, not the full tour: with 4 visible steps, Next at step
        // 3 gives 4 >= 4 and finishes.
        if (m_store.currentStep() + 1 >= m_steps.size())
            m_store.finish();
        else
            m_store.next();
    });
    connect(&m_store, &TourStore::changed, this, &TourOverlay::follow);
    // Watches the frame for resizes; see eventFilter.
    frame->installEventFilter(this);
}

QWidget *TourOverlay::anchorWidget(const QString &key) const
{
    // Scans every descendant of the frame and returns the first visible, non-zero-width widget
    // with the key, or null. A Sales header dropped for lack of rights has no widget, so its step
    // is left out.
    for (QWidget *w : parentWidget()->findChildren<QWidget *>()) {
        if (w->property("tourKey").toString() == key && w->isVisible() && w->width() > 0)
            return w;
    }
    return nullptr;
}

void TourOverlay::follow()
{
    if (m_store.activeTour() != QLatin1String("welcome")) {
        hide();
        return;
    }
    // The list is frozen after step 0, so the "Step n of m" count stays stable while the user
    // moves through the tour. It is rebuilt on a fresh start or when empty.
    if (m_store.currentStep() == 0 || m_steps.isEmpty()) {
        m_steps.clear();
        for (const TourStep &step : welcomeTour()) {
            if (anchorWidget(step.anchor))
                m_steps << step;
        }
    }
    if (m_steps.isEmpty()) {
        // skip emits changed, which re-enters follow; with no active tour, that call hides the
        // overlay.
        m_store.skip();
        return;
    }
    // The store's step has no upper bound, so it is clamped to the last filtered step: with 4
    // steps, store step 5 shows index 3.
    const int index = std::min<int>(m_store.currentStep(), int(m_steps.size()) - 1);
    const TourStep &step = m_steps[index];
    // Looked up again because the anchor may have disappeared since filtering; when it is null,
    // place centres the card. QPointer also clears it if the widget is deleted.
    m_anchor = anchorWidget(step.anchor);
    m_counter->setText(tr("Step %1 of %2").arg(index + 1).arg(m_steps.size()));
    m_title->setText(step.title);
    m_text->setText(step.text);
    m_back->setEnabled(index > 0);
    const bool last = index + 1 >= m_steps.size();
    m_next->setText(last ? tr("Finish") : tr("Next"));
    m_next->setAccessibleName(m_next->text());
    setGeometry(parentWidget()->rect());
    show();
    raise();
    setFocus(Qt::OtherFocusReason);
    // Placement runs after the overlay has taken the frame's full rect, because place measures
    // against the overlay's width and height.
    place();
}

void TourOverlay::place()
{
    m_card->adjustSize();
    if (!m_anchor) {
        // With no anchor, the card is centred in the overlay.
        m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
        update();
        return;
    }
    // Maps through global coordinates because the anchor can be any descendant of the frame, not a
    // sibling of the overlay.
    const QRect target(mapFromGlobal(m_anchor->mapToGlobal(QPoint(0, 0))), m_anchor->size());
    QPoint at;
    // The first case catches anchors taller than half the overlay, putting the card to their
    // right, 80 pixels below their top. Otherwise the card goes below the anchor if it fits with a
    // 16-pixel gap, and failing that to the right, level with the anchor's top.
    if (target.height() > height() / 2) // a tall anchor (the sidebar): beside it
        at = QPoint(target.right() + 16, target.top() + 80);
    else if (target.bottom() + 16 + m_card->height() < height()) // below it
        at = QPoint(target.center().x() - m_card->width() / 2, target.bottom() + 16);
    else
        at = QPoint(target.right() + 16, target.top());
    // Keeps a 12-pixel margin. The std::max keeps the clamp range valid when the card is wider
    // than the overlay: at width 300 with a 320-pixel card, the upper bound is max(12, -32) = 12,
    // so x becomes 12.
    at.setX(std::clamp(at.x(), 12, std::max(12, width() - m_card->width() - 12)));
    at.setY(std::clamp(at.y(), 12, std::max(12, height() - m_card->height() - 12)));
    m_card->move(at);
    update();
}

void TourOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    dim.addRect(rect());
    if (m_anchor) {
        // Uses the same mapping as place, grown by the halo so the hole and its outline sit
        // slightly outside the anchor.
        const QRect target = QRect(mapFromGlobal(m_anchor->mapToGlobal(QPoint(0, 0))), m_anchor->size())
                                 .adjusted(-kHalo, -kHalo, kHalo, kHalo);
        QPainterPath hole;
        hole.addRoundedRect(target, 10, 10);
        // Subtracting the hole leaves the anchor undimmed while the rest of the frame gets the
        // translucent fill.
        painter.fillPath(dim.subtracted(hole), QColor(4, 8, 20, 150));
        painter.setPen(QPen(QColor(0x22, 0xa3, 0x92), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(target, 10, 10);
        return;
    }
    painter.fillPath(dim, QColor(4, 8, 20, 150));
}

bool TourOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) {
        setGeometry(parentWidget()->rect());
        place();
    }
    // Returns false so the frame still handles its own resize.
    return false;
}

void TourOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        m_store.skip();
        return;
    }
    // Other keys go to the base handler.
    QWidget::keyPressEvent(event);
}

// Not calling the base handler leaves the press accepted, so it does not pass on to the frame
// underneath.
void TourOverlay::mousePressEvent(QMouseEvent *)
{
    // The dimmed window is not clickable while the tour runs.
}

} // namespace tamarel::app
