#pragma once

#include <functional>

class QObject;
class QWidget;

namespace tamarel::sales {

class InvoiceActions;
struct InvoiceRow;

enum class MailKind { Invoice, Reminder };

// The dialogs of the detail panel, drawn over `window`. Each closes with its
// owner and stays open after a failure, so that the user can correct and retry;
// `done` runs once the service accepted.

// "📧 Send Invoice" or "🔔 Send Reminder" to the customer's address (loaded from
// the customer when the dialog opens) or the one typed.
void openMailDialog(QWidget *window, QObject *owner, MailKind kind, const InvoiceRow &row, InvoiceActions &actions,
                    std::function<void()> done);
// "🚫 Void Invoice" with an optional reason.
void openVoidDialog(QWidget *window, QObject *owner, const InvoiceRow &row, InvoiceActions &actions,
                    std::function<void()> done);

} // namespace tamarel::sales
