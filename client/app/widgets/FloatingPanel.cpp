/*
 * Shows a frame inside the anchor's top-level window, either under the anchor or centred in the
 * window, and hides it on a press outside or on Escape. popUp moves the frame into the window,
 * sizes it and places it. An application-wide event filter watches mouse presses to close the
 * panel and watches window resizes to place it again. Every hide, whatever its cause, emits
 * closed.
 */
#include "app/widgets/FloatingPanel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tamarel::app {

FloatingPanel::FloatingPanel(QWidget *anchor)
    : QFrame(anchor)
    , m_anchor(anchor)
{
    setProperty("role", QStringLiteral("popup"));
    setAttribute(Qt::WA_StyledBackground);
    hide();
    // A filter on the application object sees presses on every widget, not just on this panel's
    // children.
    qApp->installEventFilter(this);
}

void FloatingPanel::popUp(Edge edge)
{
    m_edge = edge;
    // Making the window the parent lets the panel draw over the anchor's neighbours instead of
    // inside the anchor.
    if (parentWidget() != m_anchor->window())
        setParent(m_anchor->window());
    adjustSize();
    place();
    show();
    raise();
}

void FloatingPanel::place()
{
    QWidget *window = parentWidget();
    if (m_edge == Edge::Centre) {
        // Centred across the window and a third of the way down, but never closer than 8 pixels to
        // the top.
        move((window->width() - width()) / 2, std::max(8, (window->height() - height()) / 3));
        return;
    }
    const QPoint below = m_anchor->mapTo(window, QPoint(0, m_anchor->height() + 6));
    int x = m_edge == Edge::Left ? below.x() : below.x() + m_anchor->width() - width();
    // Keeps 8 pixels free on each side. When the window is narrower than the panel plus both
    // margins, the upper bound falls back to 8, so std::clamp always gets low <= high.
    x = std::clamp(x, 8, std::max(8, window->width() - width() - 8));
    const int available = window->height() - below.y() - 8;
    // If the panel would run past the bottom of the window, it is cut to the space left, but never
    // below 120. For example, a window 600 tall with below.y at 500 gives available 92, so the
    // height becomes 120.
    if (height() > available)
        resize(width(), std::max(120, available));
    move(x, below.y());
}

bool FloatingPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (!isVisible())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        const auto inside = [global](const QWidget *w) {
            return w && w->isVisible() && w->rect().contains(w->mapFromGlobal(global));
        };
        // A press on the anchor closes a centred panel, but it leaves an edge-aligned panel open.
        if (!inside(this) && (m_edge == Edge::Centre || !inside(m_anchor)))
            hide();
    } else if (event->type() == QEvent::Resize && watched == parentWidget()) {
        place();
    }
    // Returning false lets every event go on to its target.
    return false;
}

void FloatingPanel::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

void FloatingPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        if (m_anchor)
            m_anchor->setFocus(Qt::PopupFocusReason);
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace tamarel::app
