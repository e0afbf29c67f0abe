/*
 * Prices invoice lines on the server from the raw values the client sent, ignoring any totals it
 * computed. priceInvoice walks the lineItems array in order, validates each line, computes its
 * amounts with the shared money rules (chargeLine for expense lines, invoiceLine for product
 * lines), rounds each figure to fils, writes them back into a copy of the line and adds them to
 * the invoice totals. Any refused field throws an ApiError naming it by index, so the first bad
 * line aborts the whole pricing.
 */
#include "server/sales/InvoicePricing.h"

#include "common/money/DocumentLines.h"
#include "common/money/Roundings.h"
#include "server/core/ApiError.h"
#include "server/core/Json.h"

#include <cmath>

namespace tamarel::server::sales {

namespace {

// Far above any invoice, and low enough that sums of fils never overflow.
constexpr double kLargestAmount = 1e11;

// A present first field wins; `alternative` is read only when the first is absent or null.
// Example: {"quantity": 3} read as qty/quantity gives 3.
double numberOf(const QJsonObject &line, const char *field, const char *alternative = nullptr)
{
    auto value = line.value(QLatin1String(field));
    if ((value.isUndefined() || value.isNull()) && alternative) {
        value = line.value(QLatin1String(alternative));
    }
    return money::jsonNumberOrZero(value);
}

void refuse(qsizetype index, const char *field, const std::string &why)
{
    // Example: index 2 and "qty" name the field "lineItems[2].qty".
    const auto name = "lineItems[" + std::to_string(index) + "]." + field;
    throw ApiError::invalidField(name, why);
}

} // namespace

QJsonObject PricedInvoice::totals() const
{
    // Turns the fils sums back into JSON numbers through money::fromFils.
    return {{"subtotal", money::fromFils(subtotal)},
            {"discountTotal", money::fromFils(discountTotal)},
            {"taxTotal", money::fromFils(taxTotal)},
            {"grandTotal", money::fromFils(grandTotal)}};
}

PricedInvoice priceInvoice(const QJsonValue &lineItems, money::DiscountKind defaultDiscount)
{
    // Absent or null lineItems give an empty invoice with all totals 0; any other non-array is
    // refused.
    if (!lineItems.isUndefined() && !lineItems.isNull() && !lineItems.isArray()) {
        throw ApiError::invalidField("lineItems", "must be a list of lines");
    }
    PricedInvoice invoice;
    const auto sent = lineItems.toArray();
    for (qsizetype index = 0; index < sent.size(); ++index) {
        if (!sent[index].isObject()) {
            throw ApiError::invalidField("lineItems[" + std::to_string(index) + "]", "must be an object");
        }
        // A copy, so the computed fields inserted below never touch the array that was sent.
        auto line = sent[index].toObject();
        PricedLine priced;
        priced.charge = line.value("_type").toString() == "expense";
        priced.quantity = numberOf(line, "qty", "quantity");
        const double unitPrice = numberOf(line, "unitPrice", "rate");
        const auto rateValue = line.value("taxRate");
        // Only a missing or null rate defaults to 5; an explicit 0 stays 0.
        priced.taxRate = rateValue.isUndefined() || rateValue.isNull() ? 5.0 : money::jsonNumberOrZero(rateValue);
        if (priced.taxRate < 0 || priced.taxRate > 100) {
            refuse(index, "taxRate", "must be between 0 and 100");
        }
        if (priced.quantity < 0) {
            refuse(index, "qty", "must not be below 0");
        }

        money::LineAmounts amounts;
        // Charge lines skip the sign checks on price and discount and take no discount, so their
        // unit price may be negative.
        if (priced.charge) {
            amounts = money::chargeLine(priced.quantity, unitPrice, priced.taxRate);
        } else {
            const double discount = numberOf(line, "discount");
            if (unitPrice < 0) {
                refuse(index, "unitPrice", "must not be below 0");
            }
            if (discount < 0) {
                refuse(index, "discount", "must not be below 0");
            }
            const auto kind =
                money::discountKindOf(QStringView(line.value("discountType").toString()), defaultDiscount);
            amounts = money::invoiceLine(priced.quantity, unitPrice, discount, kind, priced.taxRate);
            // The resolved kind is written back so the stored line shows which discount rule
            // priced it.
            line.insert("discountType", money::discountKindText(kind));
            priced.stockId = ss(line.value("stockId").toString());
        }
        // The negated comparison also refuses NaN and infinity, since any comparison with NaN is
        // false. Example: qty 1e6 at price 1e6 gives 1e12, beyond 1e11, and is refused under
        // "unitPrice" even though the quantity drove it.
        for (const double amount : {amounts.subtotal, amounts.discAmt, amounts.total}) {
            if (!(std::fabs(amount) <= kLargestAmount)) {
                refuse(index, "unitPrice", "gives an amount beyond what an invoice can hold");
            }
        }
        // Each figure is rounded per line, so the invoice totals are sums of rounded line figures,
        // not a rounding of unrounded sums.
        priced.subtotal = money::toFils(amounts.subtotal);
        priced.discount = money::toFils(amounts.discAmt);
        priced.tax = money::toFils(amounts.taxAmt);
        priced.total = money::toFils(amounts.total);

        line.insert("taxRate", priced.taxRate);
        line.insert("subtotal", money::fromFils(priced.subtotal));
        line.insert("discAmt", money::fromFils(priced.discount));
        line.insert("taxAmt", money::fromFils(priced.tax));
        line.insert("total", money::fromFils(priced.total));
        invoice.lineItems.append(line);

        invoice.subtotal += priced.subtotal;
        // Charge line discounts stay out of discountTotal, while subtotal, tax and grand total
        // take every line.
        if (!priced.charge) {
            invoice.discountTotal += priced.discount;
        }
        invoice.taxTotal += priced.tax;
        invoice.grandTotal += priced.total;
        invoice.lines.push_back(std::move(priced));
    }
    return invoice;
}

} // namespace tamarel::server::sales
