/*
 * Reads the item list answer in one streaming pass. For each object in the top-level data array it
 * records the byte span, the lower-cased search candidates and a few numeric and flag fields into
 * an ItemRow. The rest of the record stays unparsed until record() reparses that span.
 */
#include "inventory/items/ItemListAnswer.h"

#include "core/service/JsonAnswerReader.h"

#include <QJsonDocument>
#include <QLocale>

#include <string_view>

namespace tamarel::inventory {
namespace {

using core::json::Reader;
using core::json::Scalar;

// QString::toLower, with plain ASCII text (most names and codes) lowered in
// place: the general case costs a fifth of reading the whole answer.
QString lowered(QString text)
{
    // c is a reference, so ASCII letters are lowered in the string itself, e.g. "SKU-9" becomes
    // "sku-9" without toLower; the first unit at or above 0x80 hands the whole text to toLower
    // instead.
    for (QChar &c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x80)
            return text.toLower();
        if (unit >= u'A' && unit <= u'Z')
            c = QChar(char16_t(unit + (u'a' - u'A')));
    }
    return text;
}

// A search candidate as the record's value would print: text, or a number or
// flag in its shortest form; an object or list is an empty candidate.
QString candidateText(const Scalar &value)
{
    switch (value.kind) {
    case Scalar::String:
        return lowered(value.text);
    case Scalar::Number:
        // Shortest round-trip form, so 2.50 gives "2.5" and 3 gives "3".
        return QString::number(value.number, 'g', QLocale::FloatingPointShortest);
    case Scalar::Bool:
        return value.number != 0 ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

// As decimalOf reads a record's value: a number, else numeric text, else 0.
double decimalText(const Scalar &value)
{
    if (value.kind == Scalar::Number)
        return value.number;
    bool ok = false;
    // Text is trimmed first: " 12.5 " gives 12.5, while "abc" or an empty value gives 0.
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? number : 0;
}

constexpr std::string_view kCandidates[] = {"name", "sku", "item_code", "itemName", "code"};

bool readItem(Reader &reader, ItemRow &row)
{
    // One slot per candidate key, so candidates come out in kCandidates order whatever the key
    // order in the object; a repeated key overwrites its slot.
    Scalar candidates[std::size(kCandidates)];
    const bool read = core::json::readObject(reader, [&](std::string_view key) {
        for (std::size_t at = 0; at < std::size(kCandidates); ++at) {
            if (key == kCandidates[at])
                return reader.scalar(candidates[at]);
        }
        Scalar value;
        if (!reader.scalar(value))
            return false;
        if (key == "brand")
            row.brand = lowered(value.toString());
        else if (key == "type")
            row.service = value.toString() == u"service";
        else if (key == "quantity")
            row.quantity = decimalText(value);
        else if (key == "reorder_point")
            row.reorderPoint = decimalText(value);
        else if (key == "selling_price")
            row.sellingPrice = decimalText(value);
        return true;
    });
    for (const Scalar &candidate : candidates) {
        if (candidate.kind != Scalar::Null)
            row.key.candidates << candidateText(candidate);
    }
    return read;
}

} // namespace

QJsonObject ItemRow::record() const
{
    return QJsonDocument::fromJson(answer.mid(offset, length)).object();
}

QList<ItemRow> itemRowsFromAnswer(const QByteArray &answer)
{
    Reader reader(answer);
    QList<ItemRow> rows;
    const bool read = core::json::readObject(reader, [&](std::string_view key) {
        if (key != "data")
            return reader.skip();
        // Each data key restarts the list, so a repeated data key keeps only the last array; a
        // non-array value leaves it empty.
        rows.clear();
        if (reader.peek() != '[')
            return reader.skip();
        return reader.array([&] {
            // Skipping space first makes offset point at the item's opening brace, so offset and
            // length cut out exactly its bytes.
            reader.space();
            ItemRow row;
            row.answer = answer;
            row.offset = reader.offset();
            if (!readItem(reader, row))
                return false;
            row.length = reader.offset() - row.offset;
            rows.append(std::move(row));
            return true;
        });
    });
    reader.space();
    // A read failure or trailing bytes after the object give an empty list rather than a partial
    // one.
    if (!read || reader.failed() || reader.offset() != answer.size())
        return {};
    return rows;
}

} // namespace tamarel::inventory
