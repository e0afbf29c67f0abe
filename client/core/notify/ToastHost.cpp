/*
 * Draws a notifier's toasts as a fixed-size column in the window's top-right corner. The
 * constructor draws the toasts already listed and follows the notifier's shown and dismissed
 * signals through add() and remove(); each ends in place(), which hides the host when empty,
 * resizes it and moves it. The window's resizes and new children, watched through an event filter,
 * also re-run place().
 */
#include "core/notify/ToastHost.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace tamarel::core {

namespace {

constexpr int kToastWidth = 340;
constexpr int kEdgeMargin = 16;
constexpr int kGap = 8;
// How far below the navigation bar a page's buttons still push the stack down.
constexpr int kHeaderBand = 160;

} // namespace

ToastView::ToastView(const Toast &toast, QWidget *parent)
    : QFrame(parent)
{
    setProperty("role", QStringLiteral("toast"));
    setProperty("kind", toastKindKey(toast.kind));
    setCursor(Qt::PointingHandCursor);
    setFixedWidth(kToastWidth);

    auto *label = new QLabel(toastLabel(toast.kind).toUpper(), this);
    label->setProperty("role", QStringLiteral("toastLabel"));
    auto *close = new QLabel(QStringLiteral("×"), this);
    close->setProperty("role", QStringLiteral("toastClose"));
    auto *message = new QLabel(toast.message, this);
    message->setProperty("role", QStringLiteral("toastMessage"));
    message->setWordWrap(true);
    // Plain text keeps any markup in a message from being rendered.
    message->setTextFormat(Qt::PlainText);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(label);
    top->addStretch();
    top->addWidget(close);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 12, 12);
    column->setSpacing(4);
    column->addLayout(top);
    column->addWidget(message);

    setAccessibleName(toastLabel(toast.kind) + QStringLiteral(": ") + toast.message);
}

void ToastView::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the toast counts, so pressing and dragging off it does not dismiss.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

ToastHost::ToastHost(Notifier &notifier, QWidget *window, int topOffset)
    : QWidget(window)
    , m_notifier(notifier)
    , m_column(new QVBoxLayout(this))
    , m_topOffset(topOffset)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kGap);
    // SetFixedSize makes the host take exactly its column's size, which place() reads for the
    // corner position.
    m_column->setSizeConstraint(QLayout::SetFixedSize);
    window->installEventFilter(this);
    connect(&notifier, &Notifier::shown, this, &ToastHost::add);
    connect(&notifier, &Notifier::dismissed, this, &ToastHost::remove);
    for (const Toast &toast : notifier.toasts())
        add(toast.id);
    place();
}

void ToastHost::setTopOffset(int topOffset)
{
    m_topOffset = topOffset;
    // Later, not now: the frame that moves the offset may be in the middle of
    // building or tearing down the widgets the stack keeps clear of.
    QMetaObject::invokeMethod(this, &ToastHost::place, Qt::QueuedConnection);
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        place();
    return QWidget::eventFilter(watched, event);
}

void ToastHost::add(int id)
{
    const auto &toasts = m_notifier.toasts();
    const auto found = std::find_if(toasts.begin(), toasts.end(), [id](const Toast &t) { return t.id == id; });
    // Ignores ids the notifier no longer lists, and ids already drawn, so a toast never gets two
    // views.
    if (found == toasts.end() || m_views.contains(id))
        return;
    auto *view = new ToastView(*found, this);
    // The click goes back to the notifier; the view itself is deleted only when the dismissed
    // signal reaches remove().
    connect(view, &ToastView::clicked, this, [this, id] { m_notifier.dismiss(id); });
    m_views.insert(id, view);
    m_column->addWidget(view);
    view->show();
    place();
}

void ToastHost::remove(int id)
{
    if (ToastView *view = m_views.take(id))
        delete view;
    place();
}

void ToastHost::place()
{
    setVisible(!m_views.isEmpty());
    if (m_views.isEmpty())
        return;
    // Activating the layout first makes adjustSize() see the toast just added or removed.
    m_column->activate();
    adjustSize();
    const QWidget *window = parentWidget();
    // The right edge sits kEdgeMargin from the window's: a 1200-wide window and a 340-wide stack
    // give left = 844.
    const int left = window->width() - width() - kEdgeMargin;
    move(left, clearOfButtons(m_topOffset + kEdgeMargin, left));
    raise();
}

int ToastHost::clearOfButtons(int top, int left) const
{
    const QWidget *window = parentWidget();
    const int band = top + kHeaderBand;
    QList<QRect> buttons;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Buttons inside the host, and hidden or disabled ones, never push the stack.
        if (isAncestorOf(button) || !button->isVisible() || !button->isEnabled())
            continue;
        // Where a button sits is cheap to learn, what of it shows is not: the band first.
        const QRect shown(button->mapTo(window, QPoint(0, 0)), button->size());
        if (shown.top() < band && !button->visibleRegion().isEmpty())
            buttons << shown;
    }
    // Moving down may meet the next button of the band; a few passes settle it.
    for (bool moved = true; moved;) {
        moved = false;
        const QRect stack(left, top, width(), height());
        for (const QRect &button : std::as_const(buttons)) {
            if (button.intersects(stack) && button.bottom() + kGap >= top) {
                top = button.bottom() + 1 + kGap;
                moved = true;
            }
        }
    }
    return top;
}

} // namespace tamarel::core
