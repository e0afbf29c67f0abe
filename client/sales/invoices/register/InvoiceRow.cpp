#include "sales/invoices/register/InvoiceRow.h"

#include "common/money/Roundings.h"
#include "sales/invoices/InvoiceCurrency.h"

#include <QHash>
#include <QJsonArray>

namespace tamarel::sales {
namespace {

QString idText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

} // namespace

QString shownStatus(const QJsonObject &record)
{
    if (record.value(u"type").toString() == u"proforma")
        return QStringLiteral("proforma");
    const QString status = record.value(u"status").toString();
    if (status.isEmpty() || status == u"sent")
        return QStringLiteral("unpaid");
    return status;
}

QString statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{{"draft", "Draft"},      {"unpaid", "Unpaid"},   {"partial", "Partial"},
                                                {"paid", "Paid"},        {"overdue", "Overdue"}, {"void", "Void"},
                                                {"proforma", "Proforma"}};
    return labels.value(status, status.isEmpty() ? QStringLiteral("Draft") : status.left(1).toUpper() + status.mid(1));
}

InvoiceRow invoiceRowFrom(const QJsonObject &record)
{
    InvoiceRow row;
    row.id = idText(record.value(u"_id"));
    if (row.id.isEmpty())
        row.id = idText(record.value(u"id"));
    row.number = record.value(u"invoiceNumber").toString();
    if (row.number.isEmpty())
        row.number = row.id;
    row.customer = record.value(u"billTo").toObject().value(u"name").toString();
    row.customerId = idText(record.value(u"customerId"));
    row.issueDate = record.value(u"issueDate").toString();
    if (row.issueDate.isEmpty())
        row.issueDate = record.value(u"createdAt").toString().left(10);
    row.dueDate = record.value(u"dueDate").toString();
    row.currency = record.value(u"currency").toString();
    if (row.currency.isEmpty())
        row.currency = QStringLiteral("AED");
    row.terms = record.value(u"paymentTerms").toString();
    row.status = shownStatus(record);
    row.proforma = record.value(u"type").toString() == u"proforma";
    const QJsonObject totals = record.value(u"totals").toObject();
    row.amount = money::jsonNumberOrZero(totals.value(u"grandTotal"));
    row.taxTotal = money::jsonNumberOrZero(totals.value(u"taxTotal"));
    row.paid = money::jsonNumberOrZero(record.value(u"amountPaid"));
    const QJsonValue balance = record.value(u"balanceDue");
    row.balance = balance.isUndefined() || balance.isNull() ? row.amount : money::jsonNumberOrZero(balance);
    for (const QJsonValue &value : record.value(u"lineItems").toArray()) {
        const QJsonObject line = value.toObject();
        if (line.value(u"_type").toString() != u"expense" && !idText(line.value(u"stockId")).isEmpty())
            ++row.itemCount;
    }
    row.publicToken = record.value(u"publicToken").toString();
    row.voidReason = record.value(u"voidReason").toString();
    row.convertedToNumber = record.value(u"proformaConvertedToNumber").toString();
    row.record = record;
    row.searchText = (row.number + u' ' + row.customer).toLower();
    return row;
}

QString statusTone(const QString &status)
{
    static const QHash<QString, QString> tones{
        {"unpaid", "amber"}, {"partial", "blue"}, {"paid", "green"}, {"overdue", "red"}, {"proforma", "violet"}};
    return tones.value(status, QStringLiteral("grey"));
}

bool isIssued(const InvoiceRow &row)
{
    return !row.proforma && row.status != u"draft" && row.status != u"void";
}

double baseRate(const InvoiceRow &row, const QString &baseCurrency)
{
    return invoiceBaseRate(row.record, baseCurrency);
}

bool isSendable(const InvoiceRow &row)
{
    static const QStringList sendable{"draft", "unpaid", "overdue", "partial"};
    return !row.proforma && sendable.contains(row.status);
}

} // namespace tamarel::sales
