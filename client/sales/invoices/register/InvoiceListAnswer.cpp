/*
 * Turns the raw bytes of an invoice list answer into register rows in one forward pass of a
 * streaming JSON reader. invoiceRowsFromAnswer walks the top object down to data.invoices,
 * readInvoices walks that array, readInvoice fills one InvoiceFields per element, and readLines
 * counts the stock lines. Each row keeps the answer together with its invoice's start offset and
 * byte length. Any reader failure or trailing byte makes the whole answer yield an empty list.
 */
#include "sales/invoices/register/InvoiceListAnswer.h"

#include "core/service/JsonAnswerReader.h"

#include <string_view>

namespace tamarel::sales {
namespace {

using core::json::Reader;
using core::json::readId;
using core::json::readNumber;
using core::json::readObject;
using core::json::readText;
using core::json::Scalar;

// Counts lines whose _type is not "expense" and whose stockId is non-empty: a stocked product, a
// line without a stock id and an expense line give 1. A value other than an array is skipped and
// leaves the count at 0.
bool readLines(Reader &reader, int &itemCount)
{
    itemCount = 0;
    if (reader.peek() != '[')
        return reader.skip();
    return reader.array([&] {
        QString type;
        QString stockId;
        const bool read = readObject(reader, [&](std::string_view key) {
            if (key == "_type")
                return readText(reader, type);
            if (key == "stockId")
                return readId(reader, stockId);
            return reader.skip();
        });
        // A line that fails to read returns false, which ends the array read as a failure.
        if (read && type != u"expense" && !stockId.isEmpty())
            ++itemCount;
        return read;
    });
}

bool readInvoice(Reader &reader, InvoiceFields &fields)
{
    return readObject(reader, [&](std::string_view key) {
        if (key == "_id")
            return readId(reader, fields.id);
        if (key == "id")
            return readId(reader, fields.altId);
        if (key == "customerId")
            return readId(reader, fields.customerId);
        if (key == "invoiceNumber")
            return readText(reader, fields.number);
        if (key == "issueDate")
            return readText(reader, fields.issueDate);
        if (key == "createdAt")
            return readText(reader, fields.createdAt);
        if (key == "dueDate")
            return readText(reader, fields.dueDate);
        if (key == "currency")
            return readText(reader, fields.currency);
        if (key == "paymentTerms")
            return readText(reader, fields.terms);
        if (key == "status")
            return readText(reader, fields.status);
        if (key == "type")
            return readText(reader, fields.type);
        if (key == "publicToken")
            return readText(reader, fields.publicToken);
        if (key == "voidReason")
            return readText(reader, fields.voidReason);
        if (key == "proformaConvertedToNumber")
            return readText(reader, fields.convertedToNumber);
        if (key == "amountPaid")
            return readNumber(reader, fields.paid);
        if (key == "exchangeRate")
            return readNumber(reader, fields.exchangeRate);
        // A null balanceDue becomes nullopt, kept apart from a real 0; any other scalar goes
        // through numberOrZero.
        if (key == "balanceDue") {
            Scalar value;
            if (!reader.scalar(value))
                return false;
            fields.balance = value.kind == Scalar::Null ? std::nullopt : std::optional(value.numberOrZero());
            return true;
        }
        if (key == "billTo") {
            // Cleared first so that a billTo without a name leaves the customer empty.
            fields.customer.clear();
            return readObject(reader, [&](std::string_view member) {
                return member == "name" ? readText(reader, fields.customer) : reader.skip();
            });
        }
        if (key == "totals") {
            // Both totals are reset before reading, so a member missing from totals reads as 0.
            fields.amount = fields.taxTotal = 0;
            return readObject(reader, [&](std::string_view member) {
                if (member == "grandTotal")
                    return readNumber(reader, fields.amount);
                if (member == "taxTotal")
                    return readNumber(reader, fields.taxTotal);
                return reader.skip();
            });
        }
        if (key == "lineItems")
            return readLines(reader, fields.itemCount);
        return reader.skip();
    });
}

bool readInvoices(Reader &reader, const QByteArray &answer, QList<InvoiceRow> &rows)
{
    rows.clear();
    if (reader.peek() != '[')
        return reader.skip();
    return reader.array([&] {
        // Whitespace is consumed before the offset is taken, so the recorded slice starts at the
        // invoice object itself.
        reader.space();
        const qsizetype start = reader.offset();
        InvoiceFields fields;
        if (!readInvoice(reader, fields))
            return false;
        InvoiceRow row = invoiceRowOf(std::move(fields));
        // The row keeps the whole answer plus this invoice's slice: an object starting at byte 40
        // and ending at byte 312 gives start 40 and length 272.
        row.source = {{}, answer, start, reader.offset() - start};
        rows.append(std::move(row));
        return true;
    });
}

} // namespace

QList<InvoiceRow> invoiceRowsFromAnswer(const QByteArray &answer)
{
    Reader reader(answer);
    QList<InvoiceRow> rows;
    const bool read = readObject(reader, [&](std::string_view key) {
        if (key != "data")
            return reader.skip();
        // A second "data" key replaces any rows read under the first.
        rows.clear();
        return readObject(reader, [&](std::string_view member) {
            return member == "invoices" ? readInvoices(reader, answer, rows) : reader.skip();
        });
    });
    reader.space();
    // A failed read, a reader error or any bytes left after the top object give an empty list
    // rather than a partial one.
    if (!read || reader.failed() || reader.offset() != answer.size())
        return {};
    return rows;
}

} // namespace tamarel::sales
