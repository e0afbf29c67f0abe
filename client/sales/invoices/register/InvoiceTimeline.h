#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QString>

namespace tamarel::sales {

// One event of an invoice's life as the History tab shows it.
struct TimelineEntry {
    enum class Kind { History, Payment, Refund, Return, CreditNote };

    Kind kind = Kind::History;
    QDateTime when; // invalid when the record carries no date; such events go last
    QString title;
    QString detail;       // the parts joined by " · "
    QString failedMailId; // an e-mail the service gave up on, to be sent again
};

// The history entries, payments (and their refunds), sales returns and credit
// notes of one invoice merged into one timeline, oldest first.
QList<TimelineEntry> invoiceTimeline(const QJsonArray &history, const QJsonArray &payments,
                                     const QJsonArray &salesReturns, const QJsonArray &creditNotes);

// "05 Mar 2025, 14:30" for a timestamp, "05 Mar 2025" for a date.
QString timelineWhenText(const QString &isoText);

} // namespace tamarel::sales
