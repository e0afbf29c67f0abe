/*
 * Builds the History tab's timeline for one invoice from four JSON arrays: history records,
 * payments, sales returns and credit notes. Each record becomes one TimelineEntry through entry(),
 * which parses its date with instantOf and joins the non-empty detail parts with " · ". A refunded
 * payment adds a second, Refund entry of its own. invoiceTimeline appends the four kinds in that
 * order, then stable-sorts so dated entries run oldest first and undated ones follow in the order
 * they were appended.
 */
#include "sales/invoices/register/InvoiceTimeline.h"

#include "common/money/Roundings.h"
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "sales/invoices/register/InvoiceDetailRules.h"

#include <QJsonObject>
#include <algorithm>
#include <initializer_list>

namespace tamarel::sales {

using money::jsonNumberOrZero;

namespace {

// The first non-empty of `fields`.
QString firstText(const QJsonObject &record, std::initializer_list<const char16_t *> fields)
{
    // Fields are tried in the order given, and a missing or non-string field reads as empty and is
    // skipped, so {u"date", u"createdAt"} uses createdAt only when date is absent or blank.
    for (const char16_t *field : fields) {
        const QString text = record.value(QStringView(field)).toString();
        if (!text.isEmpty())
            return text;
    }
    // When every field is empty, timelineWhenText gives empty text for the result, and joined()
    // then drops that part.
    return {};
}

QDateTime instantOf(const QString &isoText)
{
    // Only text containing a 'T' is tried as a full timestamp. A plain "2025-03-05" goes straight
    // to the date parser and becomes the start of that day in local time, and a timestamp that
    // fails to parse is also given to the date parser as a last try.
    if (isoText.contains(u'T')) {
        const QDateTime instant = QDateTime::fromString(isoText, Qt::ISODateWithMs);
        if (instant.isValid())
            return instant;
    }
    const QDate day = core::parseIsoDate(isoText);
    // An invalid QDateTime marks the entry as undated, and the sort in invoiceTimeline puts it
    // last.
    return day.isValid() ? day.startOfDay() : QDateTime();
}

QString joined(const QStringList &parts)
{
    // Empty parts are dropped so a missing user or note leaves no doubled separator: {"05 Mar
    // 2025", "", "paid"} gives "05 Mar 2025 · paid".
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral(" · "));
}

TimelineEntry entry(TimelineEntry::Kind kind, const QString &when, QString title, const QStringList &details)
{
    // failedMailId starts empty; only history entries whose mail failed fill it in afterwards.
    return {kind, instantOf(when), std::move(title), joined(details), {}};
}

void addPayment(QList<TimelineEntry> &out, const QJsonObject &payment)
{
    const double amount = jsonNumberOrZero(payment.value(u"amount"));
    const QString date = firstText(payment, {u"date", u"createdAt"});
    const QString reference = payment.value(u"reference").toString();
    out.append(entry(
        TimelineEntry::Kind::Payment, date, QStringLiteral("Payment received — ") + core::formatAed(amount),
        {timelineWhenText(date), payment.value(u"paymentMode").toString(), payment.value(u"paymentNumber").toString(),
         reference.isEmpty() ? QString() : QStringLiteral("Ref: ") + reference}));
    // A second, Refund entry is made only when isRefunded is true.
    if (!payment.value(u"isRefunded").toBool())
        return;
    const double refunded = jsonNumberOrZero(payment.value(u"refundedAmount"));
    // The refund's time prefers refundedAt, then updatedAt, then the payment's createdAt; the
    // payment's own date is not used.
    const QString refundedAt = firstText(payment, {u"refundedAt", u"updatedAt", u"createdAt"});
    QString reason = payment.value(u"refundReason").toString();
    if (reason.isEmpty())
        reason = QStringLiteral("Refunded");
    // A refundedAmount of 0 or a missing one falls back to the full payment amount, so a payment
    // of 500 with no refundedAmount shows a refund of 500.
    out.append(entry(TimelineEntry::Kind::Refund, refundedAt,
                     QStringLiteral("↩ Refund processed — ") + core::formatAed(refunded > 0 ? refunded : amount),
                     {timelineWhenText(refundedAt), reason}));
}

void addReturn(QList<TimelineEntry> &out, const QJsonObject &salesReturn)
{
    const QString mode = salesReturn.value(u"mode").toString();
    const QString number = salesReturn.value(u"returnNumber").toString();
    const QString amount = money::twoDecimalText(jsonNumberOrZero(salesReturn.value(u"refundAmount")));
    QString title;
    // "reduce" and "refund" show the amount, which gets a literal "AED " prefix because
    // twoDecimalText gives only the number. Any other mode, including an empty one, is titled as a
    // credit note with its number.
    if (mode == u"reduce")
        title = QStringLiteral("Items returned — balance reduced AED ") + amount + QStringLiteral(" (") + number + u')';
    else if (mode == u"refund")
        title = QStringLiteral("Items returned — cash refunded AED ") + amount + QStringLiteral(" (") + number + u')';
    else
        title = QStringLiteral("Items returned — credit note ") + salesReturn.value(u"creditNoteNum").toString() +
                QStringLiteral(" (") + number + u')';
    const QString date = firstText(salesReturn, {u"date", u"createdAt"});
    // The item count is the length of the items array: 1 gives "1 item", while 0 or 3 give "0
    // items" and "3 items".
    const qsizetype items = salesReturn.value(u"items").toArray().size();
    out.append(entry(TimelineEntry::Kind::Return, date, title,
                     {timelineWhenText(date),
                      QString::number(items) + (items == 1 ? QStringLiteral(" item") : QStringLiteral(" items"))}));
}

void addCreditNote(QList<TimelineEntry> &out, const QJsonObject &note)
{
    const QString status = note.value(u"status").toString();
    const QJsonValue grandTotal = note.value(u"totals").toObject().value(u"grandTotal");
    const QString total = core::formatAed(jsonNumberOrZero(grandTotal));
    const QJsonValue appliedValue = note.value(u"appliedAmount");
    // appliedAmount wins whenever it is present and not null, even at 0, so appliedAmount 0 with
    // appliedToInvoiceAmount 300 gives 0.
    const bool hasApplied = !appliedValue.isUndefined() && !appliedValue.isNull();
    const double applied = jsonNumberOrZero(hasApplied ? appliedValue : note.value(u"appliedToInvoiceAmount"));
    const double refunded = jsonNumberOrZero(note.value(u"refundedAmount"));
    QString title;
    if (status == u"draft") {
        title = QStringLiteral("Credit note created (draft) — ") + total;
    } else if (status == u"pending_approval") {
        title = QStringLiteral("Credit note submitted for approval — ") + total;
    } else if (status == u"approved") {
        title = QStringLiteral("Credit note approved — ") + total + QStringLiteral(" available");
    } else if (status == u"applied") {
        // Both amounts positive gives the split title, and a refund alone gives the cash title.
        // Anything else shows the applied amount, even when it is 0.
        if (applied > 0 && refunded > 0)
            title = QStringLiteral("Credit note applied — ") + core::formatAed(applied) +
                    QStringLiteral(" to invoice + ") + core::formatAed(refunded) + QStringLiteral(" refunded");
        else if (refunded > 0)
            title = QStringLiteral("Credit note refunded as cash — ") + core::formatAed(refunded);
        else
            title = QStringLiteral("Credit note applied — ") + core::formatAed(applied);
    } else if (status == u"closed") {
        // The applied amount is shown only when appliedAmount itself is present; otherwise the
        // grand total is shown, not appliedToInvoiceAmount.
        title = QStringLiteral("Credit note fully applied — ") + (hasApplied ? core::formatAed(applied) : total);
    } else if (status == u"void") {
        title = QStringLiteral("Credit note voided");
    } else {
        // An unknown status is shown as it stands, e.g. "Credit note (x) — " followed by the
        // total.
        title = QStringLiteral("Credit note (") + status + QStringLiteral(") — ") + total;
    }
    // A draft happened when it was made; every later state when the note last changed.
    const QString when = status == u"draft" ? firstText(note, {u"createdAt", u"date"})
                                            : firstText(note, {u"updatedAt", u"date", u"createdAt"});
    out.append(entry(TimelineEntry::Kind::CreditNote, when, title,
                     {timelineWhenText(when), note.value(u"creditNoteNumber").toString()}));
}

} // namespace

// Empty text gives empty text, and unparseable text is returned unchanged.
QString timelineWhenText(const QString &isoText)
{
    if (isoText.isEmpty())
        return {};
    const QDateTime instant = instantOf(isoText);
    if (!instant.isValid())
        return isoText;
    // A plain date is shown as the day itself; only a real timestamp is moved to local time. For
    // example, "2025-03-05T10:30:00Z" read at UTC+4 shows the time 14:30.
    if (!isoText.contains(u'T'))
        return core::formatDate(instant.date());
    const QDateTime local = instant.toLocalTime();
    return core::formatDate(local.date()) + QStringLiteral(", ") + local.time().toString(QStringLiteral("HH:mm"));
}

QList<TimelineEntry> invoiceTimeline(const QJsonArray &history, const QJsonArray &payments,
                                     const QJsonArray &salesReturns, const QJsonArray &creditNotes)
{
    QList<TimelineEntry> out;
    for (const QJsonValue &value : history) {
        const QJsonObject item = value.toObject();
        const QString timestamp = item.value(u"timestamp").toString();
        out.append(
            entry(TimelineEntry::Kind::History, timestamp, item.value(u"action").toString(),
                  {timelineWhenText(timestamp), item.value(u"user").toString(), item.value(u"note").toString()}));
        // The id is kept only for a history entry whose mailStatus mailFailed rejects, so the
        // History tab can offer to send that mail again.
        if (mailFailed(item.value(u"mailStatus").toString()))
            out.last().failedMailId = item.value(u"mailId").toString();
    }
    // The appending order is the tie-break: at equal instants the stable sort keeps history before
    // payments, returns and credit notes.
    for (const QJsonValue &value : payments)
        addPayment(out, value.toObject());
    for (const QJsonValue &value : salesReturns)
        addReturn(out, value.toObject());
    for (const QJsonValue &value : creditNotes)
        addCreditNote(out, value.toObject());
    // Undated events keep their order after the dated ones.
    std::stable_sort(out.begin(), out.end(), [](const TimelineEntry &a, const TimelineEntry &b) {
        // Valid instants sort before invalid ones, and valid ones are ordered by time. Two invalid
        // instants compare false both ways, so they keep their order.
        if (a.when.isValid() != b.when.isValid())
            return a.when.isValid();
        return a.when.isValid() && a.when < b.when;
    });
    return out;
}

} // namespace tamarel::sales
