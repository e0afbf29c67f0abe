/*
 * Turns a document record's JSON lines, shipping and adjustment into exact integer figures, then
 * writes the computed figures back onto the record. priceDocument walks the kind's line list and
 * reads each line through readLine, using the field names the DocumentKind declares and checking
 * every number with numberOf. It hands the line inputs and document charges to
 * money::priceDocument and checks the result against the limits. writeFigures then walks the same
 * list by position, so it must be given the PricedDocument made from that same record. Every
 * refusal is an ApiError naming the field path the client sent.
 */
#include "server/documents/DocumentPricing.h"

#include "common/money/Decimal.h"
#include "common/money/PurchaseLines.h"
#include "server/core/ApiError.h"

#include <QJsonArray>

namespace tamarel::server::documents {

namespace {

using money::DecimalError;
using money::Fils;

// 100% counted in ten-thousandths of a percent, as 100 × 10,000 units. percentOf and percentage
// discounts refuse anything above it, so a rate of 100.5 is reported as too large.
constexpr std::int64_t kHundredPercent = 100 * 10'000;          // kPercentScale
constexpr std::int64_t kLargestQuantity = 1'000'000'000'000;    // a billion units, in thousandths
constexpr std::int64_t kLargestPrice = 100'000'000'000'000'000; // 100 billion units, in millionths

// One field of a body, named as the caller would look for it in the body.
struct Field {
    // A reference member: a Field reads the caller's object in place and must not outlive it.
    const QJsonObject &object;
    std::string path; // "lineItems[2]." or ""
    std::string name; // as found in the object

    // Builds the name used in error messages, for example path "items[0]." and name "qty" give
    // "items[0].qty".
    std::string label() const { return path + name; }
    QJsonValue value() const { return object.value(QString::fromStdString(name)); }
    bool present() const { return object.contains(QString::fromStdString(name)); }
};

// The first of `names` the object carries, else the first name (absent).
Field fieldOf(const QJsonObject &object, const std::string &path, const std::vector<std::string> &names)
{
    for (const auto &name : names) {
        if (object.contains(QString::fromStdString(name))) {
            return {object, path, name};
        }
    }
    // When no name is present, the first name is returned, so the fallback and any error use the
    // preferred spelling. `names` must hold at least one name for front() to be valid.
    return {object, path, names.front()};
}

// A number of the field at `scale`: absent is `fallback`, null and anything
// unreadable are refused; so are negatives unless `signedValue`, and values above `largest`.
std::int64_t numberOf(const Field &field, int scale, std::int64_t fallback, std::int64_t largest,
                      bool signedValue = false)
{
    // An absent key gives the fallback, while a key present with null is refused below. The two
    // cases are deliberately not treated alike.
    if (!field.present()) {
        return fallback;
    }
    const auto value = field.value();
    if (value.isNull()) {
        throw ApiError::invalidField(field.label(), "must be a number");
    }
    // readDecimal turns the value into integer units at `scale` decimal places and reports in
    // `error` why it could not.
    const auto reading = money::readDecimal(value, scale);
    switch (reading.error) {
    case DecimalError::None:
        break;
    case DecimalError::Unreadable:
        throw ApiError::invalidField(field.label(), "must be a number written with digits and a decimal point");
    case DecimalError::TooPrecise:
        throw ApiError::invalidField(field.label(), "has more than " + std::to_string(scale) + " decimal places");
    case DecimalError::TooLarge:
        throw ApiError::invalidField(field.label(), "is too large");
    }
    // The sign is checked before the range, so a quantity of -5 is reported as "must not be below
    // 0" rather than as too large.
    if (!signedValue && reading.units < 0) {
        throw ApiError::invalidField(field.label(), "must not be below 0");
    }
    // The bound applies on both sides, which matters only for signed values such as the
    // adjustment. With largest 1,000, both 1,001 and -1,001 are refused.
    if (reading.units > largest || reading.units < -largest) {
        throw ApiError::invalidField(field.label(), "is too large");
    }
    return reading.units;
}

// Reads a rate as a non-negative percentage no larger than 100%. Blank text or an absent key gives
// the fallback.
std::int64_t percentOf(const Field &field, std::int64_t fallback)
{
    const auto value = field.value();
    // An empty rate is the default, as a line whose rate box was cleared.
    if (value.isString() && value.toString().trimmed().isEmpty()) {
        return fallback;
    }
    return numberOf(field, money::kPercentScale, fallback, kHundredPercent);
}

money::DiscountKind discountKindOf(const QJsonObject &line, const std::string &path, money::DiscountKind fallback)
{
    // A discountType that is not a string reads as empty here, so it is treated as absent and not
    // refused.
    const auto text = line.value("discountType").toString().trimmed();
    if (text.isEmpty()) {
        // Sales orders may name the unit instead: "%" or a currency.
        const auto unit = line.value("discountUnit").toString().trimmed();
        if (!unit.isEmpty()) {
            // Only "%" means a percentage. Any other non-empty unit text, such as a currency code,
            // means a fixed amount.
            return unit == "%" ? money::DiscountKind::Percentage : money::DiscountKind::Fixed;
        }
        return fallback;
    }
    if (text == "percentage") {
        return money::DiscountKind::Percentage;
    }
    if (text == "fixed") {
        return money::DiscountKind::Fixed;
    }
    // An unrecognised discountType is refused, even though an unrecognised discountUnit is not.
    throw ApiError::invalidField(path + "discountType", "must be \"percentage\" or \"fixed\"");
}

QString descriptionOf(const QJsonObject &line)
{
    // Takes the first non-blank text among these names, in this order. A line with none gets an
    // empty description.
    for (const auto *name : {"desc", "description", "details", "name", "itemName"}) {
        const auto text = line.value(QLatin1String(name)).toString().trimmed();
        if (!text.isEmpty()) {
            return text;
        }
    }
    return {};
}

// Builds one line's input from the names kind.lines declares, prices it with money::priceLine, and
// checks the result. `path` is the line's prefix, such as "items[3].", placed before every field
// in errors. documentRate is used only for kinds that price by vendor origin.
PricedLine readLine(const DocumentKind &kind, const QJsonObject &line, const std::string &path,
                    std::int64_t documentRate)
{
    const auto &fields = kind.lines;
    PricedLine priced;
    // Only kinds with chargeLines can have charge lines, and only for a line whose _type is
    // exactly "expense".
    priced.charge = fields.chargeLines && line.value("_type").toString() == "expense";
    priced.description = descriptionOf(line);
    auto &input = priced.input;
    // A missing quantity or price counts as 0, so an empty line prices to zero rather than being
    // refused.
    input.quantity = numberOf(fieldOf(line, path, fields.quantity), money::kQuantityScale, 0, kLargestQuantity);
    input.unitPrice = numberOf(fieldOf(line, path, fields.price), money::kPriceScale, 0, kLargestPrice);
    // Charge lines, and kinds without discounts, never read discountType, discountUnit or discount
    // from the line.
    if (fields.discounts && !priced.charge) {
        input.discountKind = discountKindOf(line, path, fields.defaultDiscount);
        const Field discount{line, path, "discount"};
        // The discount's scale follows its kind. A percentage is capped at 100%, while a fixed
        // amount is read at price scale up to kLargestPrice. So "10" means 10% or 10 currency
        // units depending on the kind.
        input.discount = input.discountKind == money::DiscountKind::Percentage
                             ? numberOf(discount, money::kPercentScale, 0, kHundredPercent)
                             : numberOf(discount, money::kPriceScale, 0, kLargestPrice);
    }
    // Vendor-origin kinds ignore each line's own taxRate and use the one rate worked out for the
    // whole document.
    input.taxRate = fields.rate == LineRate::VendorOrigin ? documentRate
                                                          : percentOf({line, path, "taxRate"}, fields.defaultTaxRate);
    // The line's treatment text is read together with the rate just chosen and fills
    // input.treatment. If readTaxTreatment returns false, the request is refused.
    if (!money::readTaxTreatment(QStringView(line.value("taxTreatment").toString()), input.taxRate, input.treatment)) {
        throw ApiError::invalidField(path + "taxTreatment",
                                     "must be standard, zero_rated, exempt, out_of_scope, reverse_charge or import");
    }
    if (fields.freight) {
        input.freight = numberOf({line, path, "freight"}, money::kPriceScale, 0, kLargestPrice);
        // freightTaxRate is read only when there is freight. With freight 0 it is set to 0,
        // whatever the line sends.
        input.freightTaxRate = input.freight > 0 ? percentOf({line, path, "freightTaxRate"}, 0) : 0;
    }
    priced.figures = money::priceLine(input);
    // Checked on the priced figures. For example, a fixed discount of 50 on a line whose gross is
    // 40 is refused here.
    if (priced.figures.discount > priced.figures.gross) {
        throw ApiError::invalidField(path + "discount", "must not be more than the line's amount before discount");
    }
    // The error names the price field exactly as the line spelled it, since the price is what
    // drives the amount.
    if (priced.figures.total > kLargestAmount) {
        throw ApiError::invalidField(path + fieldOf(line, path, fields.price).name,
                                     "gives an amount beyond what a document can hold");
    }
    // The first item field holding non-blank text becomes itemId. Numeric ids and blank strings
    // are skipped, so a line may end up with no item.
    for (const auto &name : fields.item) {
        const auto id = line.value(QString::fromStdString(name));
        if (id.isString() && !id.toString().trimmed().isEmpty()) {
            priced.itemId = id.toString().trimmed().toStdString();
            break;
        }
    }
    return priced;
}

// Shipping and adjustment, where a kind has them: at the top level, or for bills
// inside the totals the form keeps them in.
Fils documentCharge(const QJsonObject &record, const char *topLevel, const char *inTotals, bool signedValue)
{
    const auto totals = record.value("totals").toObject();
    // The copy in totals is used only when the top level lacks the field, and the top-level value
    // wins when both exist. For example, a bill sent with totals.shipping 5 and no shippingCharges
    // is charged 5.
    if (totals.contains(QLatin1String(inTotals)) && !record.contains(QLatin1String(topLevel))) {
        return numberOf({totals, "totals.", inTotals}, money::kFilsScale, 0, kLargestAmount, signedValue);
    }
    return numberOf({record, "", topLevel}, money::kFilsScale, 0, kLargestAmount, signedValue);
}

QJsonValue amount(Fils fils)
{
    // Writes integer fils back out as a decimal JSON value at fils scale.
    return money::decimalNumber(fils, money::kFilsScale);
}

QJsonValue percent(std::int64_t rate)
{
    return money::decimalNumber(rate, money::kPercentScale);
}

// Produces one row per tax group, in the order money::priceDocument gives them.
QJsonArray taxSummary(const money::DocumentFigures &figures)
{
    QJsonArray rows;
    for (const auto &group : figures.taxGroups) {
        rows.append(QJsonObject{{"treatment", money::taxTreatmentText(group.treatment)},
                                {"rate", percent(group.rate)},
                                {"taxable", amount(group.net)},
                                {"vat", amount(group.tax)}});
    }
    return rows;
}

// Adds the computed figures to a line object and keeps the caller's own fields. taxAmt covers the
// line's tax plus its freight tax. The kind's totals shape decides which extra field names are
// also written.
void writeLine(const DocumentKind &kind, const PricedLine &priced, QJsonObject &line)
{
    const auto &f = priced.figures;
    line.insert("taxRate", percent(priced.input.taxRate));
    line.insert("taxTreatment", money::taxTreatmentText(priced.input.treatment));
    // This matches readLine: discountType is written back only where it was read.
    if (kind.lines.discounts && !priced.charge) {
        line.insert("discountType", money::discountKindText(priced.input.discountKind));
    }
    line.insert("subtotal", amount(f.gross));
    line.insert("discAmt", amount(f.discount));
    line.insert("taxAmt", amount(f.tax + f.freightTax));
    line.insert("total", amount(f.total));
    switch (kind.totals) {
    case TotalsShape::SalesOrder:
        line.insert("amount", amount(f.net));
        line.insert("discountAED", amount(f.discount));
        break;
    case TotalsShape::PurchaseOrder:
        line.insert("baseAmount", amount(f.net));
        line.insert("taxAmount", amount(f.tax));
        line.insert("freightTaxAmount", amount(f.freightTax));
        line.insert("amount", amount(f.total));
        break;
    case TotalsShape::Bill:
        line.insert("discountAmt", amount(f.discount));
        break;
    // Invoice, CreditNote and Amount shapes add no extra fields per line.
    default:
        break;
    }
}

} // namespace

// Maps the record's vendorOrigin text through the money purchase-order helpers. readLine then
// applies this one rate to every line of a vendor-origin kind.
std::int64_t vendorOriginRate(const QJsonObject &record)
{
    return money::purchaseOrderVatRate(
        money::purchaseOrderOrigin(QStringView(record.value("vendorOrigin").toString())));
}

PricedDocument priceDocument(const DocumentKind &kind, const QJsonObject &record)
{
    PricedDocument priced;
    std::vector<money::LineInput> inputs;
    if (kind.hasLines) {
        const auto &listName = kind.lines.list;
        const auto list = record.value(QString::fromStdString(listName));
        // A missing list is allowed and prices as no lines. A list that is present but not an
        // array, such as "items": null, is refused.
        if (!list.isUndefined() && !list.isArray()) {
            throw ApiError::invalidField(listName, "must be a list of lines");
        }
        // Worked out once per document, not once per line.
        const auto rate = kind.lines.rate == LineRate::VendorOrigin ? vendorOriginRate(record) : 0;
        const auto lines = list.toArray();
        for (qsizetype index = 0; index < lines.size(); ++index) {
            // The path is "items[2]" for the third line; readLine receives it with a trailing dot.
            const auto path = listName + "[" + std::to_string(index) + "]";
            if (!lines[index].isObject()) {
                throw ApiError::invalidField(path, "must be an object");
            }
            priced.lines.push_back(readLine(kind, lines[index].toObject(), path + ".", rate));
            // inputs stays parallel to priced.lines, one entry per line in the same order.
            inputs.push_back(priced.lines.back().input);
        }
    }
    Fils shipping = 0;
    Fils adjustment = 0;
    // Kinds without document charges pass 0 for both. Shipping must be zero or above, while the
    // adjustment may be negative.
    if (kind.documentCharges) {
        shipping = documentCharge(record, "shippingCharges", "shipping", false);
        adjustment = documentCharge(record, "adjustment", "adjustment", true);
    }
    priced.figures = money::priceDocument(inputs, shipping, adjustment);
    // This checks the whole document, separately from each line's own limit. Two lines each just
    // under kLargestAmount pass alone but fail here.
    if (priced.figures.total > kLargestAmount) {
        throw ApiError::invalidField(kind.lines.list, "come to more than a document can hold");
    }
    // A large enough negative adjustment can bring the total below zero. The 422 names the
    // adjustment for kinds that have document charges, and the line list otherwise.
    if (priced.figures.total < 0 || priced.figures.tax < 0) {
        throw ApiError(422, "A document's total cannot be below zero; issue a credit note to reduce what is owed",
                       kind.documentCharges ? "adjustment" : kind.lines.list);
    }
    return priced;
}

void writeFigures(const DocumentKind &kind, const PricedDocument &priced, QJsonObject &record)
{
    const auto &f = priced.figures;
    if (kind.hasLines) {
        const auto name = QString::fromStdString(kind.lines.list);
        auto lines = record.value(name).toArray();
        // Indexes priced.lines by each line's position in the record. So `priced` must come from
        // this same record's list, which priceDocument has already checked holds only objects. Qt
        // JSON values are copied out, so each edited line is written back into the array, and the
        // array back into the record.
        for (qsizetype index = 0; index < lines.size(); ++index) {
            auto line = lines[index].toObject();
            writeLine(kind, priced.lines[static_cast<std::size_t>(index)], line);
            lines[index] = line;
        }
        record.insert(name, lines);
    }
    if (kind.documentCharges) {
        // After this, a bill carries shippingCharges and adjustment at the top level as well as
        // inside totals. The next pricing therefore reads the top-level values.
        record.insert("shippingCharges", amount(f.shipping));
        record.insert("adjustment", amount(f.adjustment));
    }
    switch (kind.totals) {
    case TotalsShape::Invoice:
        // The invoice subtotal includes freight, so it is gross plus freight, before discount.
        record.insert("totals", QJsonObject{{"subtotal", amount(f.gross + f.freight)},
                                            {"discountTotal", amount(f.discount)},
                                            {"taxTotal", amount(f.tax)},
                                            {"grandTotal", amount(f.total)}});
        break;
    case TotalsShape::SalesOrder:
        record.insert("subTotal", amount(f.net));
        record.insert("vat", amount(f.tax));
        record.insert("total", amount(f.total));
        break;
    case TotalsShape::PurchaseOrder: {
        QJsonArray groups;
        for (const auto &group : f.taxGroups) {
            groups.append(QJsonObject{
                {"taxRate", percent(group.rate)}, {"baseAmount", amount(group.net)}, {"taxAmount", amount(group.tax)}});
        }
        // The purchase order subtotal is net plus freight. totalTax and vat hold the same figure
        // under two names.
        record.insert("subTotal", amount(f.net + f.freight));
        record.insert("totalTax", amount(f.tax));
        record.insert("vat", amount(f.tax));
        record.insert("total", amount(f.total));
        record.insert("taxGroups", groups);
        break;
    }
    case TotalsShape::Bill:
        record.insert("totals", QJsonObject{{"grossTotal", amount(f.gross)},
                                            {"discountTotal", amount(f.discount)},
                                            {"subtotal", amount(f.net + f.freight)},
                                            {"taxTotal", amount(f.tax)},
                                            {"shipping", amount(f.shipping)},
                                            {"adjustment", amount(f.adjustment)},
                                            {"grandTotal", amount(f.total)}});
        break;
    case TotalsShape::CreditNote:
        record.insert("totals", QJsonObject{{"subtotal", amount(f.net)},
                                            {"taxTotal", amount(f.tax)},
                                            {"vatTotal", amount(f.tax)},
                                            {"grandTotal", amount(f.total)}});
        break;
    // Amount kinds get no totals written, so their amount field stays as the client sent it.
    case TotalsShape::Amount:
        break;
    }
    // The tax summary is written only for kinds with lines. Its rows come from the same tax groups
    // as the totals.
    if (kind.hasLines) {
        record.insert("taxSummary", taxSummary(f));
    }
}

} // namespace tamarel::server::documents
