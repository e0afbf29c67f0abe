/*
 * Aggregates invoices per customer into invoice counts, last dates and base-currency amounts owed,
 * and formats those amounts for the list. summarizeReceivables converts each open invoice with
 * invoiceBaseRate and scales its VAT and subtotal by the unpaid share. receivablesText and
 * averageNote render totals with US English digit grouping.
 */
#include "sales/customers/Receivables.h"

#include "sales/invoices/InvoiceCurrency.h"

#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tamarel::sales {

namespace {

bool addsMoney(const QJsonObject &invoice)
{
    const QString status = invoice.value(u"status").toString();
    // A proforma never adds money, whatever its status.
    return status != QStringLiteral("paid") && status != QStringLiteral("void") && status != QStringLiteral("draft") &&
           invoice.value(u"type").toString() != QStringLiteral("proforma");
}

} // namespace

QHash<QString, Receivables> summarizeReceivables(const QJsonArray &invoices, const QString &baseCurrency)
{
    QHash<QString, Receivables> out;
    for (const QJsonValue &value : invoices) {
        const QJsonObject invoice = value.toObject();
        const QString customerId = invoice.value(u"customerId").toString();
        if (customerId.isEmpty())
            continue;
        // operator[] creates the entry, so a customer with only paid or draft invoices still gets
        // a count and a last date, with zero amounts.
        Receivables &entry = out[customerId];
        ++entry.total;
        QString date = invoice.value(u"issueDate").toString();
        if (date.isEmpty())
            date = invoice.value(u"createdAt").toString();
        // Dates compare as text, so any non-empty date beats the initial empty `lastDate`.
        if (date > entry.lastDate)
            entry.lastDate = date;
        if (!addsMoney(invoice))
            continue;
        const QJsonObject totals = invoice.value(u"totals").toObject();
        const double grandTotal = totals.value(u"grandTotal").toDouble();
        // `balanceDue` wins when present. Otherwise the balance is grand total minus amount paid,
        // and an overpayment is clamped to 0.
        const double owed = invoice.contains(u"balanceDue") ? invoice.value(u"balanceDue").toDouble()
                                                            : grandTotal - invoice.value(u"amountPaid").toDouble();
        const double balance = std::max(0.0, owed);
        // Example: a grand total of 1050 with 525 owed gives a ratio of 0.5, so a tax total of 50
        // adds 25 VAT. A zero grand total uses ratio 1.
        const double ratio = grandTotal > 0 ? balance / grandTotal : 1.0;
        const double rate = invoiceBaseRate(invoice, baseCurrency);
        entry.receivables += balance * rate;
        entry.includedVat += totals.value(u"taxTotal").toDouble() * ratio * rate;
        entry.subtotalDue += totals.value(u"subtotal").toDouble() * ratio * rate;
    }
    return out;
}

QString receivablesText(double amount)
{
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    QString number = locale.toString(amount, 'f', 3);
    // Strips trailing zeros and then the dot, but only when a dot exists: 12345.500 becomes
    // "12,345.5" and 100.000 becomes "100", while whole numbers keep their zeros.
    while (number.contains(u'.') && (number.endsWith(u'0') || number.endsWith(u'.')))
        number.chop(1);
    return QStringLiteral("AED ") + number;
}

QString averageNote(double total, int customers)
{
    // With zero customers the average is 0 rather than a division by zero.
    const double average = customers > 0 ? std::round(total / customers) : 0;
    return QStringLiteral("Avg AED ") + QLocale(QLocale::English, QLocale::UnitedStates).toString(average, 'f', 0) +
           QStringLiteral(" / customer");
}

} // namespace tamarel::sales
