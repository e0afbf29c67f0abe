/*
 * Builds the detail panel's two modal dialogs, one sending an invoice or reminder by e-mail and
 * one voiding an invoice, from a shared pair of helpers. makeDialog assembles the overlay with one
 * text field, Cancel and a confirming button, and hands the field back through an out-parameter.
 * wireConfirm then binds the confirming button and Enter to an asynchronous service call. The open
 * functions call makeDialog, then wireConfirm, then fitCard and present, so fitCard runs only
 * after every part is added. Each service call gets a completion callback with a success flag,
 * which decides whether the dialog closes or becomes usable again.
 */
#include "sales/invoices/register/InvoiceDialogs.h"

#include "core/dialog/ModalOverlay.h"
#include "kit/widgets/Controls.h"
#include "sales/invoices/register/InvoiceActions.h"
#include "sales/invoices/register/InvoiceRow.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::sales {

namespace {

// The overlay and its confirming button, returned together so that wireConfirm can drive the
// button's text and enabled state.
struct DialogParts {
    core::ModalOverlay *dialog;
    QPushButton *confirm;
};

// A dialog with one text field, "Cancel" and a confirming button; Escape and
// "Cancel" close it.
DialogParts makeDialog(QWidget *window, QObject *owner, const QString &title, const QString &message, QLineEdit *&field,
                       const QString &fieldLabel, const QString &placeholder, const QString &fieldHint,
                       const QString &confirmText, const QString &confirmRole)
{
    auto *dialog = new core::ModalOverlay(window);
    // The dialog calls into its owner's actions, so it never outlives the owner.
    QObject::connect(owner, &QObject::destroyed, dialog, [dialog] { delete dialog; });
    dialog->setTitle(title);
    dialog->setMessage(message);
    // The field is parented to the card and also written into the caller's pointer, which is how
    // the open functions read the typed text later.
    field = kit::makeInput(fieldLabel, placeholder, dialog->card());
    auto *fields = new QVBoxLayout;
    kit::addField(fields, fieldLabel, field, fieldHint);
    // The field block goes in at index 2 of the card's layout; the cast relies on that layout
    // being a QVBoxLayout.
    qobject_cast<QVBoxLayout *>(dialog->card()->layout())->insertLayout(2, fields);
    auto *cancel = dialog->addButton(QStringLiteral("Cancel"), QStringLiteral("ghost"));
    auto *confirm = dialog->addButton(confirmText, confirmRole);
    // Cancel and Escape use deleteLater rather than delete, because both fire from inside the
    // dialog's own signal handling.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QObject::deleteLater);
    QObject::connect(dialog, &core::ModalOverlay::escapePressed, dialog, &QObject::deleteLater);
    return {dialog, confirm};
}

// The confirming button and Enter run `call` (never twice at once), showing
// `busyText` meanwhile; success closes the dialog.
void wireConfirm(const DialogParts &parts, const QString &idleText, const QString &busyText,
                 std::function<void(std::function<void(bool)>)> call, std::function<void()> done)
{
    // Held as a QPointer because Cancel, Escape or the owner's destruction may remove the dialog
    // before the service answers; the callback then does nothing.
    QPointer<core::ModalOverlay> dialog = parts.dialog;
    QPushButton *confirm = parts.confirm;
    auto go = [=] {
        // A disabled button means a call is running, so a repeated click or Enter press cannot
        // start a second one.
        if (!confirm->isEnabled())
            return;
        kit::setButtonText(confirm, busyText);
        confirm->setEnabled(false);
        call([=](bool ok) {
            if (!dialog)
                return;
            // On failure the button gets its idle text back and is enabled again, and the typed
            // text stays in place for a retry.
            if (!ok) {
                kit::setButtonText(confirm, idleText);
                confirm->setEnabled(true);
                return;
            }
            dialog->deleteLater();
            done();
        });
    };
    // Both connections use the dialog as context, so they end when the dialog is deleted.
    QObject::connect(confirm, &QPushButton::clicked, parts.dialog, go);
    QObject::connect(parts.dialog, &core::ModalOverlay::enterPressed, parts.dialog, go);
}

} // namespace

void openMailDialog(QWidget *window, QObject *owner, MailKind kind, const InvoiceRow &row, InvoiceActions &actions,
                    std::function<void()> done)
{
    const bool reminder = kind == MailKind::Reminder;
    const QString confirmText = reminder ? QStringLiteral("Send Reminder") : QStringLiteral("Send Invoice");
    QLineEdit *email = nullptr;
    const DialogParts parts =
        makeDialog(window, owner, reminder ? QStringLiteral("🔔 Send Reminder") : QStringLiteral("📧 Send Invoice"),
                   row.number + QStringLiteral(" · ") + (row.customer.isEmpty() ? QStringLiteral("—") : row.customer),
                   email, QStringLiteral("Recipient Email"), QStringLiteral("customer@example.com"), {}, confirmText,
                   QStringLiteral("primary"));
    // The address is written only if the field still exists and is still empty when it arrives, so
    // text the user already typed is never overwritten.
    QPointer<QLineEdit> field = email;
    actions.customerEmail(row.customerId, [field](const QString &address) {
        if (field && field->text().isEmpty())
            field->setText(address);
    });
    // The id is copied out of row so that the confirm call holds its own value rather than a
    // reference to the caller's row.
    const QString id = row.id;
    wireConfirm(
        parts, confirmText, QStringLiteral("Sending…"),
        [&actions, reminder, id, email](std::function<void(bool)> finished) {
            // The kind is fixed when the dialog opens; the address is read from the field at the
            // moment of confirming.
            if (reminder)
                actions.remind(id, email->text(), std::move(finished));
            else
                actions.send(id, email->text(), std::move(finished));
        },
        std::move(done));
    parts.dialog->fitCard();
    parts.dialog->present(email);
}

void openVoidDialog(QWidget *window, QObject *owner, const InvoiceRow &row, InvoiceActions &actions,
                    std::function<void()> done)
{
    // The reason is optional: an empty field is passed to voidInvoice as it is.
    QLineEdit *reason = nullptr;
    const DialogParts parts =
        makeDialog(window, owner, QStringLiteral("🚫 Void Invoice"),
                   row.number + QStringLiteral(" · This action cannot be undone."), reason, QStringLiteral("Reason"),
                   {}, QStringLiteral("(optional)"), QStringLiteral("Void Invoice"), QStringLiteral("danger"));
    const QString id = row.id;
    wireConfirm(
        parts, QStringLiteral("Void Invoice"), QStringLiteral("Voiding…"),
        [&actions, id, reason](std::function<void(bool)> finished) {
            actions.voidInvoice(id, reason->text(), std::move(finished));
        },
        std::move(done));
    parts.dialog->fitCard();
    parts.dialog->present(reason);
}

} // namespace tamarel::sales
