/*
 * Turns a customer's invoices, payments and credit notes, given as JSON arrays, into one list of
 * display-ready timeline entries. Each document kind has its own converter that fills date, title,
 * amount, note, status, label, badge and details, with generic titles when a number is missing.
 * customerTimeline runs the three converters in turn and sorts the result by its date string,
 * newest first. Invoice and credit note statuses are put into words by the invoice register's
 * rules, while payments map onto invoice badge keys.
 */
#include "sales/customers/CustomerTimeline.h"

#include "core/money/MoneyText.h"
#include "sales/invoices/register/InvoiceDetailRules.h"
#include "sales/invoices/register/InvoiceRow.h"

#include <QJsonObject>
#include <algorithm>

namespace tamarel::sales {

namespace {

QString firstOf(const QJsonObject &record, std::initializer_list<QStringView> keys)
{
    // Keys are tried in order. A missing key or a non-string value yields an empty string and is
    // skipped, so {issueDate, createdAt} falls back to the creation time.
    for (QStringView key : keys) {
        const QString value = record.value(key).toString();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

CustomerTimelineEntry fromInvoice(const QJsonObject &invoice)
{
    CustomerTimelineEntry entry;
    entry.kind = CustomerTimelineEntry::Kind::Invoice;
    entry.date = firstOf(invoice, {u"issueDate", u"createdAt"});
    entry.title = firstOf(invoice, {u"invoiceNumber"});
    if (entry.title.isEmpty())
        entry.title = QStringLiteral("Invoice");
    entry.amount = core::formatAed(invoice.value(u"totals").toObject().value(u"grandTotal").toDouble());
    const double balance = invoice.value(u"balanceDue").toDouble();
    // Only a positive balance counts as due; zero, negative or missing reads "Settled".
    entry.note = balance > 0 ? QStringLiteral("Due ") + core::formatAed(balance) : QStringLiteral("Settled");
    entry.status = shownStatus(invoice);
    entry.label = statusLabel(entry.status);
    entry.badge = entry.status;
    return entry;
}

CustomerTimelineEntry fromPayment(const QJsonObject &payment)
{
    CustomerTimelineEntry entry;
    entry.kind = CustomerTimelineEntry::Kind::Payment;
    entry.date = firstOf(payment, {u"date", u"createdAt"});
    entry.title = firstOf(payment, {u"paymentNumber"});
    if (entry.title.isEmpty())
        entry.title = QStringLiteral("Payment");
    entry.amount = core::formatAed(payment.value(u"amount").toDouble());
    const bool reversed = payment.value(u"isRefunded").toBool();
    entry.note = reversed ? QStringLiteral("Reversed") : QStringLiteral("Received");
    entry.status = reversed ? QStringLiteral("reversed") : QStringLiteral("received");
    entry.label = entry.note;
    // The badge borrows invoice status keys, so a reversed payment is coloured like a void invoice
    // and a received one like a paid invoice.
    entry.badge = reversed ? QStringLiteral("void") : QStringLiteral("paid");
    const QString mode = payment.value(u"paymentMode").toString();
    if (!mode.isEmpty())
        entry.details << mode;
    QStringList settled;
    // The single invoice number and the allocation numbers are merged without repeats. A top-level
    // "INV-1" with allocations INV-1 and INV-2 gives the detail "INV-1, INV-2".
    if (const QString number = payment.value(u"invoiceNumber").toString(); !number.isEmpty())
        settled << number;
    for (const QJsonValue &allocation : payment.value(u"allocations").toArray()) {
        const QString number = allocation.toObject().value(u"invoiceNumber").toString();
        if (!number.isEmpty() && !settled.contains(number))
            settled << number;
    }
    if (!settled.isEmpty())
        entry.details << settled.join(QStringLiteral(", "));
    return entry;
}

CustomerTimelineEntry fromCreditNote(const QJsonObject &note)
{
    CustomerTimelineEntry entry;
    entry.kind = CustomerTimelineEntry::Kind::CreditNote;
    // Credit notes take their last update time before their creation time.
    entry.date = firstOf(note, {u"updatedAt", u"createdAt"});
    entry.title = firstOf(note, {u"creditNoteNumber"});
    if (entry.title.isEmpty())
        entry.title = QStringLiteral("Credit note");
    const double total = note.value(u"totals").toObject().value(u"grandTotal").toDouble();
    entry.amount = QStringLiteral("− ") + core::formatAed(total);
    const double applied = note.value(u"appliedAmount").toDouble();
    const double refunded = note.value(u"refundedAmount").toDouble();
    // An explicit remainingAmount wins. Otherwise a total of 1000 with 300 applied and 200
    // refunded leaves 500.
    const double remaining =
        note.contains(u"remainingAmount") ? note.value(u"remainingAmount").toDouble() : total - applied - refunded;
    entry.note = QStringLiteral("Remaining ") + core::formatAed(remaining);
    entry.status = note.value(u"status").toString();
    entry.label = creditStatusLabel(entry.status);
    entry.badge = creditBadgeKey(entry.status);
    // Applied and refunded are always listed, even when zero.
    entry.details << QStringLiteral("Applied ") + core::formatAed(applied)
                  << QStringLiteral("Refunded ") + core::formatAed(refunded);
    if (const QString source = note.value(u"sourceDocNumber").toString(); !source.isEmpty())
        entry.details << source;
    if (const QString reason = note.value(u"reason").toString(); !reason.isEmpty())
        entry.details << reason;
    return entry;
}

} // namespace

QList<CustomerTimelineEntry> customerTimeline(const QJsonArray &invoices, const QJsonArray &payments,
                                              const QJsonArray &creditNotes)
{
    QList<CustomerTimelineEntry> entries;
    for (const QJsonValue &value : invoices)
        entries << fromInvoice(value.toObject());
    for (const QJsonValue &value : payments)
        entries << fromPayment(value.toObject());
    for (const QJsonValue &value : creditNotes)
        entries << fromCreditNote(value.toObject());
    // Dates compare as strings, which orders ISO dates and timestamps of one format
    // chronologically. A bare date sorts below a timestamp of the same day, and an empty date
    // sinks to the end. Stable sorting keeps equal dates in input order: invoices, then payments,
    // then credit notes.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CustomerTimelineEntry &a, const CustomerTimelineEntry &b) { return a.date > b.date; });
    return entries;
}

} // namespace tamarel::sales
