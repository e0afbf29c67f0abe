/*
 * Turns invoice records from the service into register rows in two stages. invoiceRowFrom reads
 * raw JSON fields into InvoiceFields, then invoiceRowOf applies the fallbacks and derives the
 * shown status and search text. A row keeps its source: either the record itself, or a slice of a
 * larger answer that record() parses on demand. The other functions map a shown status to its
 * label and badge tone, and classify a row as issued, sendable, or in need of a base-currency
 * rate.
 */
#include "sales/invoices/register/InvoiceRow.h"

#include "common/money/Roundings.h"
#include "sales/invoices/InvoiceCurrency.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace tamarel::sales {
namespace {

QString idText(const QJsonValue &value)
{
    // Numeric ids print with up to 15 significant digits, so 12345 becomes "12345" and not
    // "12345.0". Other non-string values give an empty string.
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

} // namespace

QString shownStatus(const QJsonObject &record)
{
    // This overload only pulls type and status out of the record and delegates.
    return shownStatus(record.value(u"type").toString(), record.value(u"status").toString());
}

QString shownStatus(const QString &type, const QString &status)
{
    // The type wins over the status, so a proforma whose status is "paid" still shows as
    // "proforma".
    if (type == u"proforma")
        return QStringLiteral("proforma");
    // For example, "sent" and "" both become "unpaid", while "overdue" passes through unchanged.
    if (status.isEmpty() || status == u"sent")
        return QStringLiteral("unpaid");
    return status;
}

QString statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels{{"draft", "Draft"},      {"unpaid", "Unpaid"},   {"partial", "Partial"},
                                                {"paid", "Paid"},        {"overdue", "Overdue"}, {"void", "Void"},
                                                {"proforma", "Proforma"}};
    // An unknown status is capitalised, so "archived" gives "Archived". An empty status reads as
    // "Draft".
    return labels.value(status, status.isEmpty() ? QStringLiteral("Draft") : status.left(1).toUpper() + status.mid(1));
}

InvoiceRow invoiceRowFrom(const QJsonObject &record)
{
    InvoiceFields fields;
    fields.id = idText(record.value(u"_id"));
    fields.altId = idText(record.value(u"id"));
    fields.number = record.value(u"invoiceNumber").toString();
    fields.customer = record.value(u"billTo").toObject().value(u"name").toString();
    fields.customerId = idText(record.value(u"customerId"));
    fields.issueDate = record.value(u"issueDate").toString();
    fields.createdAt = record.value(u"createdAt").toString();
    fields.dueDate = record.value(u"dueDate").toString();
    fields.currency = record.value(u"currency").toString();
    fields.terms = record.value(u"paymentTerms").toString();
    fields.status = record.value(u"status").toString();
    fields.type = record.value(u"type").toString();
    const QJsonObject totals = record.value(u"totals").toObject();
    fields.amount = money::jsonNumberOrZero(totals.value(u"grandTotal"));
    fields.taxTotal = money::jsonNumberOrZero(totals.value(u"taxTotal"));
    fields.paid = money::jsonNumberOrZero(record.value(u"amountPaid"));
    fields.exchangeRate = money::jsonNumberOrZero(record.value(u"exchangeRate"));
    // A missing or null balanceDue leaves the optional empty, so invoiceRowOf can fall back to the
    // grand total. An explicit 0 is kept as 0.
    const QJsonValue balance = record.value(u"balanceDue");
    if (!balance.isUndefined() && !balance.isNull())
        fields.balance = money::jsonNumberOrZero(balance);
    // A line counts only if it is not an expense and has a stockId, which may be numeric. For
    // example, an expense with a stockId, a line without one, and a stocked product give an
    // itemCount of 1.
    for (const QJsonValue &value : record.value(u"lineItems").toArray()) {
        const QJsonObject line = value.toObject();
        if (line.value(u"_type").toString() != u"expense" && !idText(line.value(u"stockId")).isEmpty())
            ++fields.itemCount;
    }
    fields.publicToken = record.value(u"publicToken").toString();
    fields.voidReason = record.value(u"voidReason").toString();
    fields.convertedToNumber = record.value(u"proformaConvertedToNumber").toString();
    // The whole record is stored as the source, and the answer stays empty, so record() returns
    // this object directly.
    InvoiceRow row = invoiceRowOf(std::move(fields));
    row.source.record = record;
    return row;
}

InvoiceRow invoiceRowOf(InvoiceFields fields)
{
    InvoiceRow row;
    // The id comes from `_id` first and falls back to `id`. The number then falls back to that id.
    row.id = fields.id.isEmpty() ? std::move(fields.altId) : std::move(fields.id);
    row.number = fields.number.isEmpty() ? row.id : std::move(fields.number);
    row.customer = std::move(fields.customer);
    row.customerId = std::move(fields.customerId);
    // A missing issue date falls back to the first ten characters of createdAt.
    row.issueDate = fields.issueDate.isEmpty() ? fields.createdAt.left(10) : std::move(fields.issueDate);
    row.dueDate = std::move(fields.dueDate);
    row.currency = fields.currency.isEmpty() ? QStringLiteral("AED") : std::move(fields.currency);
    row.terms = std::move(fields.terms);
    row.proforma = fields.type == u"proforma";
    row.status = shownStatus(fields.type, fields.status);
    row.amount = fields.amount;
    row.taxTotal = fields.taxTotal;
    row.paid = fields.paid;
    // With no balanceDue, the whole amount is due. For example, a grandTotal of 500 gives a
    // balance of 500.
    row.balance = fields.balance.value_or(row.amount);
    row.itemCount = fields.itemCount;
    row.publicToken = std::move(fields.publicToken);
    row.voidReason = std::move(fields.voidReason);
    row.convertedToNumber = std::move(fields.convertedToNumber);
    row.exchangeRate = fields.exchangeRate;
    // For example, number "INV-7" with customer "Blue" gives "inv-7 blue". Searches match against
    // this lower-cased text.
    row.searchText = (row.number + u' ' + row.customer).toLower();
    return row;
}

QJsonObject InvoiceRow::record() const
{
    // A row holding a parsed record returns it. Otherwise the slice at offset/length is parsed
    // each time, and a slice that is not a JSON object yields an empty object.
    if (source.answer.isEmpty())
        return source.record;
    // fromRawData does not copy: the view points into source.answer, which lives as long as this
    // row.
    const QByteArray text = QByteArray::fromRawData(source.answer.constData() + source.offset, source.length);
    return QJsonDocument::fromJson(text).object();
}

QString statusTone(const QString &status)
{
    static const QHash<QString, QString> tones{
        {"unpaid", "amber"}, {"partial", "blue"}, {"paid", "green"}, {"overdue", "red"}, {"proforma", "violet"}};
    // Any status without an entry, including draft and void, gets grey.
    return tones.value(status, QStringLiteral("grey"));
}

bool isIssued(const InvoiceRow &row)
{
    // Only issued rows count towards receivables. Proformas, drafts and voids are left out.
    return !row.proforma && row.status != u"draft" && row.status != u"void";
}

double baseRate(const InvoiceRow &row, const QString &baseCurrency)
{
    return invoiceBaseRate(row.currency, row.exchangeRate, baseCurrency);
}

bool isSendable(const InvoiceRow &row)
{
    static const QStringList sendable{"draft", "unpaid", "overdue", "partial"};
    // A row is sendable only if it is not a proforma and its shown status is in the list above.
    return !row.proforma && sendable.contains(row.status);
}

} // namespace tamarel::sales
