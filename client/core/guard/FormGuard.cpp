/*
 * Ties one form to the shared guard through an application-wide event filter. The form's Show and
 * Hide arm and disarm the guard, and dirtiness is remembered across a hide. While the form is
 * visible, the filter stops the window's Close, sends Back input through attempt(), and marks the
 * guard dirty for editing events in the form's window. Parented to the form, the guard object dies
 * with it and disarms the guard then.
 */
#include "core/guard/FormGuard.h"

#include "core/guard/EditEvents.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace tamarel::core {

FormGuard::FormGuard(UnsavedChangesGuard &guard, QWidget *form, UnsavedChangesGuard::SaveDraft saveDraft, bool hasDraft)
    : QObject(form)
    , m_guard(guard)
    , m_form(form)
    , m_window(form->window())
    , m_saveDraft(std::move(saveDraft))
    , m_hasDraft(hasDraft)
{
    // Disarming first clears dirty state, a parked action or an open modal left by a previous form
    // before this form's draft is armed.
    m_guard.disarm();
    m_guard.arm(m_saveDraft, m_hasDraft);
    qApp->installEventFilter(this);
}

FormGuard::~FormGuard()
{
    m_guard.disarm();
}

void FormGuard::setDraft(UnsavedChangesGuard::SaveDraft saveDraft, bool hasDraft)
{
    m_saveDraft = std::move(saveDraft);
    m_hasDraft = hasDraft;
    // A hidden form is not armed now; its next Show arms the guard from the stored values.
    if (!m_form || m_form->isVisible())
        m_guard.arm(m_saveDraft, m_hasDraft);
}

void FormGuard::markDirty()
{
    if (!m_guard.dirty())
        m_guard.setDirty(true);
}

void FormGuard::reset()
{
    m_guard.setDirty(false);
}

void FormGuard::leave(UnsavedChangesGuard::Action action)
{
    m_guard.attempt(std::move(action));
}

bool FormGuard::eventFilter(QObject *watched, QEvent *event)
{
    // The form may have been moved into its window after the guard was made.
    if (m_form && m_form->window() != m_window)
        m_window = m_form->window();
    if (!m_window || !watched->isWidgetType())
        return false;
    // Non-spontaneous Show and Hide come from the program switching screens, not from the window
    // system minimising or restoring.
    if (watched == m_form && event->type() == QEvent::Hide && !event->spontaneous()) {
        m_dirtyWhenHidden = m_guard.dirty();
        m_guard.disarm();
        return false;
    }
    if (watched == m_form && event->type() == QEvent::Show && !event->spontaneous()) {
        m_guard.arm(m_saveDraft, m_hasDraft);
        if (std::exchange(m_dirtyWhenHidden, false))
            m_guard.setDirty(true);
        return false;
    }
    // A hidden form (another screen is shown) neither hears edits nor holds the window.
    if (m_form && !m_form->isVisible())
        return false;

    if (watched == m_window && event->type() == QEvent::Close && m_guard.dirty()) {
        // Ignoring the event keeps the window open. If the user chooses Leave, confirmWindowLeave
        // disarms the guard before close() runs again, so the guard is clean and this branch lets
        // the close through.
        event->ignore();
        QPointer<QWidget> window = m_window;
        // The lambda holds a QPointer because the window may be gone by the time the user answers.
        m_guard.confirmWindowLeave(window, [window] {
            if (window)
                window->close();
        });
        return true;
    }
    // While the guard's own dialog is open, its clicks and keys must not count as edits or Back.
    if (m_guard.modalOpen() || !inFormWindow(watched))
        return false;
    // Back input is consumed and routed through attempt(), so a dirty form asks before navigating.
    if (isBack(event) && m_guard.back()) {
        m_guard.attempt(m_guard.back());
        return true;
    }
    if (isEditingEvent(watched, event))
        markDirty();
    return false;
}

bool FormGuard::inFormWindow(QObject *object) const
{
    // Popups of the form's controls are windows of their own; follow parents across them.
    for (auto *widget = qobject_cast<QWidget *>(object); widget; widget = widget->parentWidget()) {
        if (widget == m_window)
            return true;
    }
    return false;
}

bool FormGuard::isBack(QEvent *event) const
{
    if (event->type() == QEvent::MouseButtonPress)
        return static_cast<QMouseEvent *>(event)->button() == Qt::BackButton;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        return key->key() == Qt::Key_Back || key->matches(QKeySequence::Back);
    }
    return false;
}

} // namespace tamarel::core
