/*
 * Builds the plain-text e-mail for an invoice or a payment reminder from the stored invoice
 * record, and checks whether a recipient text looks like one mail address. invoiceMail reads the
 * number, company, customer, currency and due date as text and the balance due as an exact
 * decimal, then composes subject and body; the link paragraph appears only when a link is given.
 */
#include "server/sales/InvoiceMail.h"

#include "common/money/Decimal.h"
#include "server/core/Json.h"
#include "server/ledger/CsvExport.h"

#include <algorithm>
#include <stdexcept>

namespace tamarel::server::sales {

mail::MailMessage invoiceMail(InvoiceMailKind kind, const QJsonObject &invoice, const std::string &to,
                              const std::string &link)
{
    const auto number = ss(invoice.value("invoiceNumber").toString());
    const auto company = ss(invoice.value("from").toObject().value("name").toString());
    const auto customer = ss(invoice.value("billTo").toObject().value("name").toString());
    // Read exactly: the amount a customer is asked for never passes through a double.
    const auto due = money::readDecimal(invoice.value("balanceDue"), money::kFilsScale);
    // An unreadable balance stops the mail rather than sending it with a wrong or missing amount.
    if (!due.ok()) {
        throw std::runtime_error("The invoice's balance due cannot be read for its e-mail");
    }
    const auto amount = ss(invoice.value("currency").toString()) + " " + ledger::amountText(due.units);
    const bool reminder = kind == InvoiceMailKind::Reminder;
    mail::MailMessage message;
    message.to = to;
    // Example: a reminder for invoice "0042" with no company name gives the subject "Payment
    // reminder: invoice 0042".
    message.subject =
        (reminder ? "Payment reminder: invoice " : "Invoice ") + number + (company.empty() ? "" : " from " + company);
    message.text =
        "Dear " + (customer.empty() ? std::string("customer") : customer) + ",\n\n" +
        (reminder ? "This is a reminder that invoice " + number + " is due for payment. A copy is attached.\n"
                  : "Please find invoice " + number + " attached.\n") +
        "Amount due: " + amount + "\nDue date: " + ss(invoice.value("dueDate").toString()) + "\n";
    if (!link.empty()) {
        message.text += "\nView and download it here:\n" + link + "\n";
    }
    message.text += "\nThank you for your business.\n" + company + "\n";
    return message;
}

bool isMailAddress(const std::string &text)
{
    const auto at = text.find('@');
    // Rejects spaces, line breaks, every other control byte and DEL; reading bytes as unsigned
    // lets UTF-8 bytes above 127 pass.
    const bool plain = std::none_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    // Examples: "a@b" passes; "@b", "a@" and "a@b@c" are refused.
    return plain && at != std::string::npos && at > 0 && at + 1 < text.size() &&
           text.find('@', at + 1) == std::string::npos;
}

} // namespace tamarel::server::sales
