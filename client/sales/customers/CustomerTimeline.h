#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tamarel::sales {

// One line of a customer's history: an invoice, a payment or a credit note.
struct CustomerTimelineEntry {
    enum class Kind { Invoice, Payment, CreditNote };
    Kind kind = Kind::Invoice;
    QString date;   // ISO date or timestamp; orders the timeline
    QString title;  // the document's number
    QString amount; // "AED 1,050.00", credit notes "− AED 100.00"
    QString note;   // "Due AED 525.00", "Settled", "Received", "Reversed"
    QString status; // status key, for the badge
    QString label;  // status in words
    QString badge;  // the invoice status whose badge colours it takes
    QStringList details;
};

// Invoices, payments and credit notes in one list, newest first.
QList<CustomerTimelineEntry> customerTimeline(const QJsonArray &invoices, const QJsonArray &payments,
                                              const QJsonArray &creditNotes);

} // namespace tamarel::sales
