/*
 * Holds the state of the single unsaved-changes guard and its transitions. Forms arm it with a
 * draft operation and mark it dirty. attempt() runs a navigation at once when clean; otherwise it
 * parks the action and opens the modal. keepEditing drops the parked action. discard and
 * saveAsDraft clear dirty and run it through finish(). State changes emit changed(), which the
 * prompt follows.
 */
#include "core/guard/UnsavedChangesGuard.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace tamarel::core {

UnsavedChangesGuard::UnsavedChangesGuard(QObject *parent)
    : QObject(parent)
{
}

void UnsavedChangesGuard::arm(SaveDraft saveDraft, bool hasDraft)
{
    m_saveDraft = std::move(saveDraft);
    m_hasDraft = hasDraft;
    Q_EMIT changed();
}

void UnsavedChangesGuard::setDirty(bool dirty)
{
    if (m_dirty == dirty)
        return;
    m_dirty = dirty;
    Q_EMIT changed();
}

void UnsavedChangesGuard::disarm()
{
    m_dirty = false;
    m_hasDraft = false;
    m_saveDraft = {};
    m_modalOpen = false;
    m_busy = false;
    m_pending = {};
    // Bumping the generation orphans any draft save still in flight.
    ++m_generation;
    Q_EMIT changed();
}

void UnsavedChangesGuard::attempt(Action action)
{
    if (!m_dirty) {
        if (action)
            action();
        return;
    }
    // A second attempt while dirty replaces the parked action; only the latest one runs.
    m_pending = std::move(action);
    m_modalOpen = true;
    Q_EMIT changed();
}

void UnsavedChangesGuard::keepEditing()
{
    m_modalOpen = false;
    m_pending = {};
    Q_EMIT changed();
}

void UnsavedChangesGuard::discard()
{
    m_dirty = false;
    finish();
}

void UnsavedChangesGuard::saveAsDraft()
{
    if (m_busy)
        return;
    m_busy = true;
    Q_EMIT changed();
    // Without a draft operation the save counts as an immediate success: dirty clears and the
    // parked action runs.
    if (!m_saveDraft) {
        m_busy = false;
        m_dirty = false;
        finish();
        return;
    }
    const int generation = m_generation;
    QPointer<UnsavedChangesGuard> self(this);
    m_saveDraft([self, generation](bool saved) {
        // The answer is dropped if the guard is gone, was disarmed or was no longer busy. For
        // example, a save started at generation 3 is ignored once the form's disarm has moved the
        // count to 4.
        if (!self || self->m_generation != generation || !self->m_busy)
            return;
        self->m_busy = false;
        // On a failed save the modal stays open and its buttons are re-enabled through changed().
        if (!saved) {
            Q_EMIT self->changed();
            return;
        }
        self->m_dirty = false;
        self->finish();
    });
}

void UnsavedChangesGuard::finish()
{
    m_modalOpen = false;
    // The modal is closed, the action taken and changed emitted before the action runs. The action
    // can then call attempt() or arm() without this method overwriting that state.
    const Action pending = std::exchange(m_pending, {});
    Q_EMIT changed();
    if (pending)
        pending();
}

void UnsavedChangesGuard::confirmWindowLeave(QWidget *window, Action leave)
{
    if (!m_dirty) {
        leave();
        return;
    }
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Leave without saving?"),
                                QStringLiteral("Changes you made may not be saved."), QMessageBox::NoButton, window);
    // The box deletes itself once closed. open() shows it window-modal without blocking, and the
    // answer arrives through buttonClicked.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *leaveButton = box->addButton(QStringLiteral("Leave"), QMessageBox::DestructiveRole);
    box->setDefaultButton(box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
    QPointer<UnsavedChangesGuard> self(this);
    connect(box, &QMessageBox::buttonClicked, this, [self, leaveButton, leave](QAbstractButton *clicked) {
        if (clicked != leaveButton || !self)
            return;
        // disarm clears dirty first, so the close that leave triggers passes FormGuard's filter.
        self->disarm();
        leave();
    });
    box->open();
}

UnsavedChangesGuard &unsavedChanges()
{
    static QPointer<UnsavedChangesGuard> guard;
    // The guard is created on first use and again if it was deleted. It is parented to the
    // application object.
    if (!guard)
        guard = new UnsavedChangesGuard(QCoreApplication::instance());
    return *guard;
}

} // namespace tamarel::core
