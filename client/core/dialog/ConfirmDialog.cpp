/*
 * Implements confirm() on ModalOverlay. A static QPointer tracks the one dialog on screen.
 * confirm() silently retires any earlier dialog, builds a new one over dialogWindow() and connects
 * the caller's callback to its answered signal. Every button, key and backdrop click leads to
 * answer(). answer() clears the tracker, hides the dialog, schedules its deletion and emits the
 * result, then drops all receivers.
 */
#include "core/dialog/ConfirmDialog.h"

#include <QPointer>
#include <QPushButton>

namespace tamarel::core {

namespace {

QPointer<ConfirmDialog> &openDialog()
{
    // A QPointer becomes null when the dialog is deleted, so current() never hands out a destroyed
    // dialog.
    static QPointer<ConfirmDialog> dialog;
    return dialog;
}

} // namespace

ConfirmDialog::ConfirmDialog(const ConfirmOptions &options, QWidget *window)
    : ModalOverlay(window)
{
    setTitle(options.title);
    setMessage(options.message);
    // setTitle gave the card an empty accessible name, so the message stands in for it.
    if (options.title.isEmpty())
        card()->setAccessibleName(options.message);
    m_cancel = addButton(options.cancelLabel, {});
    m_confirm = addButton(options.confirmLabel, options.danger ? QStringLiteral("danger") : QStringLiteral("primary"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { answer(false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { answer(true); });
    connect(this, &ModalOverlay::backdropClicked, this, [this] { answer(false); });
    connect(this, &ModalOverlay::escapePressed, this, [this] { answer(false); });
    connect(this, &ModalOverlay::enterPressed, this, [this] { answer(true); });
}

ConfirmDialog *ConfirmDialog::current()
{
    return openDialog().data();
}

void ConfirmDialog::answer(bool yes)
{
    // The tracker is cleared only if it still points at this dialog, so a replaced dialog cannot
    // clear its successor.
    if (openDialog() == this)
        openDialog() = nullptr;
    hide();
    deleteLater();
    Q_EMIT answered(yes);
    // The callback runs for the first answer only; any later click before deletion reaches nobody.
    disconnect(this, &ConfirmDialog::answered, nullptr, nullptr);
}

void confirm(const ConfirmOptions &options, std::function<void(bool)> answer)
{
    if (ConfirmDialog *earlier = openDialog()) {
        // The replaced question never gets an answer.
        QObject::disconnect(earlier, &ConfirmDialog::answered, nullptr, nullptr);
        earlier->hide();
        earlier->deleteLater();
    }
    QWidget *window = dialogWindow();
    // With no window to cover, the callback runs synchronously with false, before confirm()
    // returns.
    if (!window) {
        // Nobody to ask: nothing risky may go ahead.
        answer(false);
        return;
    }
    auto *dialog = new ConfirmDialog(options, window);
    openDialog() = dialog;
    // The dialog is the context object, so the connection and the callback it holds go away with
    // the dialog.
    QObject::connect(dialog, &ConfirmDialog::answered, dialog, std::move(answer));
    dialog->present(dialog->confirmButton());
}

void confirm(const QString &message, std::function<void(bool)> answer)
{
    ConfirmOptions options;
    options.message = message;
    confirm(options, std::move(answer));
}

} // namespace tamarel::core
