/*
 * Works out a customer's receivables from invoice and payment JSON: the total invoiced, paid and
 * reversed, the open balance, the amount and count in each age bucket, and the open invoices
 * sorted most overdue first. Each invoice amount is converted to the base currency at its own
 * invoiceBaseRate. Payments are summed as given, with no rate applied.
 */
#include "sales/customers/CustomerAging.h"

#include "core/date/Dates.h"
#include "sales/invoices/InvoiceCurrency.h"

#include <algorithm>

namespace tamarel::sales {

namespace {

int bucketOf(int days)
{
    // Due today or not yet due is Current. Otherwise 30 days goes to 1–30, 31 to 31–60, and 91 to
    // 90+.
    if (days <= 0)
        return 0;
    if (days <= 30)
        return 1;
    if (days <= 60)
        return 2;
    if (days <= 90)
        return 3;
    return 4;
}

} // namespace

bool isOpenInvoice(const QJsonObject &invoice)
{
    const QString status = invoice.value(u"status").toString();
    return status != u"paid" && status != u"void" && status != u"draft";
}

int daysPastDue(const QString &dueDate, QDate today)
{
    const QDate due = core::parseIsoDate(dueDate);
    // Positive after the due date, negative before it. An unreadable date counts as 0, which is
    // Current.
    return due.isValid() ? int(due.daysTo(today)) : 0;
}

CustomerAging ageInvoices(const QJsonArray &invoices, const QJsonArray &payments, QDate today,
                          const QString &baseCurrency)
{
    CustomerAging aging;
    for (const QString &label : {QStringLiteral("Current"), QStringLiteral("1–30 days"), QStringLiteral("31–60 days"),
                                 QStringLiteral("61–90 days"), QStringLiteral("90+ days")})
        aging.buckets.append({label, 0, 0});
    for (const QJsonValue &value : invoices) {
        const QJsonObject invoice = value.toObject();
        const double rate = invoiceBaseRate(invoice, baseCurrency);
        const QString status = invoice.value(u"status").toString();
        // Paid invoices still count as invoiced; only void invoices and drafts are left out.
        if (status != u"void" && status != u"draft")
            aging.invoiced += invoice.value(u"totals").toObject().value(u"grandTotal").toDouble() * rate;
        if (!isOpenInvoice(invoice))
            continue;
        const QString due = invoice.value(u"dueDate").toString();
        const int days = daysPastDue(due, today);
        AgingBucket &bucket = aging.buckets[bucketOf(days)];
        // The bucket uses balanceDue when present and total otherwise. The outstanding sum and the
        // open entry below use balanceDue alone, which reads 0 when it is absent.
        bucket.amount += rate * (invoice.contains(u"balanceDue") ? invoice.value(u"balanceDue").toDouble()
                                                                 : invoice.value(u"total").toDouble());
        ++bucket.count;
        const double balance = invoice.value(u"balanceDue").toDouble() * rate;
        aging.outstanding += balance;
        QString issued = invoice.value(u"issueDate").toString();
        if (issued.isEmpty())
            issued = invoice.value(u"createdAt").toString();
        // Days are clamped at 0, so an invoice that is not yet due shows as "Current" through
        // overdueText.
        aging.open.append({invoice.value(u"invoiceNumber").toString(), issued, due, std::max(0, days), balance});
    }
    // A stable sort keeps invoices with equal days in their input order.
    std::stable_sort(aging.open.begin(), aging.open.end(),
                     [](const OpenInvoice &a, const OpenInvoice &b) { return a.daysOverdue > b.daysOverdue; });
    for (const QJsonValue &value : payments) {
        const QJsonObject payment = value.toObject();
        (payment.value(u"isRefunded").toBool() ? aging.reversed : aging.paid) += payment.value(u"amount").toDouble();
    }
    return aging;
}

QString overdueText(int daysOverdue)
{
    // 12 gives "12d overdue"; 0 or less gives "Current".
    return daysOverdue > 0 ? QString::number(daysOverdue) + QStringLiteral("d overdue") : QStringLiteral("Current");
}

} // namespace tamarel::sales
