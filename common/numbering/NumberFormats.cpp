/*
 * Supplies a default number format for each document kind and renders document numbers from such
 * formats. Defaults are kept as short piece strings, which defaultFormat expands into a JSON array
 * of segment objects. formNumber walks that array, appending literals, zero-padded date parts and
 * the counter, while startOf and hasCounter read the counter segment.
 */
#include "common/numbering/NumberFormats.h"

#include <QJsonObject>
#include <QStringList>

#include <algorithm>

namespace tamarel::numbering {

namespace {

// Pairs a kind with its default pieces; defaultFormat finds an entry by kind.key.
struct KindFormat {
    NumberKind kind;
    // Written as pieces: 'text' a literal, Y/M/D with their digits, C a digit counter of that width.
    const char *pieces;
};

constexpr KindFormat kKinds[] = {
    {{"customer", "Customer Code"}, "M2 Y2 C2"},
    {{"invoice", "Invoice"}, "'INV-' Y4 '-' C4"},
    {{"quote", "Quote"}, "'QUO-' Y4 '-' C4"},
    {{"sales_order", "Sales Order"}, "'SO' M2 Y2 C4"},
    {{"delivery_note", "Delivery Note"}, "'DN-' Y4 '-' C4"},
    {{"purchase_order", "Purchase Order"}, "'PO' M2 Y2 C4"},
    {{"lpo", "LPO"}, "'LPO-' C4"},
    {{"grn", "GRN"}, "'GRN-' C4"},
    {{"bill", "Bill"}, "'BILL-' Y4 M2 '-' C4"},
    {{"payment", "Payment"}, "'PAY-' Y4 M2 '-' C4"},
    {{"advance", "Advance Payment"}, "'ADV-' Y4 M2 '-' C4"},
    {{"vendor", "Vendor Code"}, "'VEN-' C4"},
    {{"vendor_payment", "Vendor Payment"}, "'VPAY-' Y4 M2 '-' C4"},
    {{"vendor_credit", "Vendor Credit"}, "'VCR-' Y4 M2 '-' C4"},
    {{"credit_note", "Credit Note"}, "'CN-' C4"},
    {{"debit_note", "Debit Note"}, "'DN-' C4"},
    {{"journal_entry", "Journal Entry"}, "'JE-' Y4 M2 '-' C4"},
    {{"project", "Project No."}, "'PRJ-' Y4 '-' C4"},
    // Kinds that once borrowed another kind's counter or had none at all.
    {{"enquiry", "Enquiry"}, "'ENQ-' Y4 '-' C4"},
    {{"proforma", "Proforma Invoice"}, "'PRO-' Y4 '-' C4"},
    {{"sales_return", "Sales Return"}, "'RET-' Y4 '-' C4"},
    {{"back_order", "Back-order"}, "'BO-' Y4 '-' C4"},
    {{"expense", "Expense"}, "'EXP-' Y4 M2 '-' C4"},
};

QJsonObject pieceOf(const QString &token)
{
    // A quoted token keeps its inner text, so "'INV-'" gives "INV-".
    if (token.startsWith(u'\''))
        return {{"type", "literal"}, {"value", token.mid(1, token.size() - 2)}};
    // The digits follow the letter, so "C4" gives 4. Any letter other than Y, M or D becomes a
    // digit counter starting at 1.
    const int digits = token.mid(1).toInt();
    switch (token.front().unicode()) {
    case u'Y':
        return {{"type", "year"}, {"digits", digits}};
    case u'M':
        return {{"type", "month"}, {"digits", digits}};
    case u'D':
        return {{"type", "day"}, {"digits", digits}};
    default:
        return {{"type", "sequence"}, {"mode", "digit"}, {"digits", digits}, {"start", 1}};
    }
}

QString padded(std::int64_t value, int width)
{
    // rightJustified pads but never truncates, so 12345 at width 4 stays "12345".
    return QString::number(value).rightJustified(width, u'0');
}

int digitsOf(const QJsonObject &piece, int fallback)
{
    const int digits = piece.value(u"digits").toInt(0);
    // Absent, zero or negative digits take the caller's fallback.
    return digits <= 0 ? fallback : digits;
}

} // namespace

std::span<const NumberKind> numberKinds()
{
    // Built once on first call; the returned span points into this static vector and stays valid.
    static const auto kinds = [] {
        std::vector<NumberKind> list;
        for (const auto &entry : kKinds)
            list.push_back(entry.kind);
        return list;
    }();
    return kinds;
}

QJsonArray defaultFormat(QStringView key)
{
    QJsonArray segments;
    const auto found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [&key](const KindFormat &entry) { return key == QLatin1String(entry.kind.key); });
    // An unknown key gives an empty array, for which hasCounter is false.
    if (found == std::end(kKinds))
        return segments;
    for (const QString &token : QString::fromLatin1(found->pieces).split(u' ', Qt::SkipEmptyParts))
        segments.append(pieceOf(token));
    return segments;
}

QString letterForm(std::int64_t value, int width)
{
    QString out;
    do {
        // Each step prepends the letter for value mod 26, then pads with "A" up to width: 0 at
        // width 3 is "AAA", and 27 at width 2 is "BB".
        out.prepend(QChar(u'A' + static_cast<char16_t>(value % 26)));
        value /= 26;
    } while (value > 0 || out.size() < width);
    return out;
}

std::int64_t startOf(const QJsonArray &segments)
{
    // Only the first counter segment's start counts, and it is raised to at least 1.
    for (const auto &item : segments) {
        const auto piece = item.toObject();
        if (piece.value(u"type").toString() == u"sequence")
            return std::max<std::int64_t>(1, piece.value(u"start").toInteger(1));
    }
    return 1;
}

bool hasCounter(const QJsonArray &segments)
{
    return std::any_of(segments.begin(), segments.end(), [](const QJsonValue &piece) {
        return piece.toObject().value(u"type").toString() == u"sequence";
    });
}

QString formNumber(const QJsonArray &segments, std::int64_t value, int year, int month, int day)
{
    QString out;
    for (const auto &item : segments) {
        const auto piece = item.toObject();
        const auto type = piece.value(u"type").toString();
        if (type == u"literal") {
            out += piece.value(u"value").toString();
        } else if (type == u"year") {
            const int digits = std::min(digitsOf(piece, 4), 4);
            // At most four year digits are used: the year is padded to four and its right end
            // kept, so year 5 under Y2 is "05".
            out += padded(year, 4).right(digits);
        } else if (type == u"month") {
            out += padded(month, digitsOf(piece, 2));
        } else if (type == u"day") {
            out += padded(day, digitsOf(piece, 2));
        } else if (type == u"sequence") {
            // Counter width is held between 1 and 6 digits, with 4 when unset.
            const int width = std::clamp(digitsOf(piece, 4), 1, 6);
            // Letter mode counts from the start, so a value equal to the start is all "A"s. Digit
            // mode prints the value itself and ignores the start.
            out += piece.value(u"mode").toString() == u"alpha" ? letterForm(value - startOf(segments), width)
                                                               : padded(value, width);
        }
    }
    return out;
}

} // namespace tamarel::numbering
