/*
 * Shows the guard's "Unsaved changes" question. UnsavedChangesPrompt follows the guard's changed
 * signal and creates, refreshes or removes one dialog to match modalOpen. The dialog's buttons
 * call the guard's keepEditing, discard and saveAsDraft. refresh() redraws the message, the draft
 * button and the enabled state from hasDraft and busy.
 */
#include "core/guard/UnsavedChangesDialog.h"

#include <QPushButton>

namespace tamarel::core {

UnsavedChangesDialog::UnsavedChangesDialog(UnsavedChangesGuard &guard, QWidget *window)
    : ModalOverlay(window)
    , m_guard(guard)
{
    setTitle(QStringLiteral("Unsaved changes"));
    m_keep = addButton(QStringLiteral("Keep editing"), {});
    m_discard = addButton(QStringLiteral("Discard changes"), QStringLiteral("danger"));
    m_draft = addButton(QStringLiteral("Save as draft"), QStringLiteral("primary"));
    connect(m_keep, &QPushButton::clicked, &guard, &UnsavedChangesGuard::keepEditing);
    connect(m_discard, &QPushButton::clicked, &guard, &UnsavedChangesGuard::discard);
    connect(m_draft, &QPushButton::clicked, &guard, &UnsavedChangesGuard::saveAsDraft);
    // Backdrop clicks and Escape mean keep editing, except while a draft save runs, so that save's
    // answer is not cut off.
    const auto keepUnlessBusy = [&guard] {
        if (!guard.busy())
            guard.keepEditing();
    };
    connect(this, &ModalOverlay::backdropClicked, this, keepUnlessBusy);
    connect(this, &ModalOverlay::escapePressed, this, keepUnlessBusy);
    refresh();
}

void UnsavedChangesDialog::refresh()
{
    const bool hasDraft = m_guard.hasDraft();
    const bool busy = m_guard.busy();
    setMessage(QStringLiteral("You have unsaved changes. Leaving now will discard them.") +
               (hasDraft ? QStringLiteral(" Save as a draft to keep your work, or discard and leave.")
                         : QStringLiteral(" Discard and leave, or keep editing.")));
    // The draft button appears only when the form can save a draft. While busy it reads "Saving…"
    // and every button is disabled.
    m_draft->setVisible(hasDraft);
    m_draft->setText(busy ? QStringLiteral("Saving…") : QStringLiteral("Save as draft"));
    for (QPushButton *button : {m_keep, m_discard, m_draft})
        button->setEnabled(!busy);
}

UnsavedChangesPrompt::UnsavedChangesPrompt(UnsavedChangesGuard &guard, QWidget *window)
    : QObject(window)
    , m_guard(guard)
    , m_window(window)
{
    connect(&guard, &UnsavedChangesGuard::changed, this, &UnsavedChangesPrompt::follow);
    follow();
}

void UnsavedChangesPrompt::follow()
{
    // When the guard closes its question, the dialog goes. deleteLater is used because this can
    // run from a click handler inside the dialog itself.
    if (!m_guard.modalOpen()) {
        if (m_dialog) {
            m_dialog->hide();
            m_dialog->deleteLater();
        }
        m_dialog = nullptr;
        return;
    }
    if (!m_window)
        return;
    if (!m_dialog) {
        m_dialog = new UnsavedChangesDialog(m_guard, m_window);
        // Focus starts on Keep editing, so Enter, which presses the focused button, keeps the form
        // rather than discarding.
        m_dialog->present(m_dialog->keepButton());
        return;
    }
    // The dialog is already open, so only its state has changed, for example busy or the draft
    // result.
    m_dialog->refresh();
}

} // namespace tamarel::core
