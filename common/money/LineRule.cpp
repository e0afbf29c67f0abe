/*
 * Prices document lines in whole fils from exact scaled inputs and sums them into document totals
 * with a VAT summary. priceLine rounds gross, discount, VAT and freight once each from 128-bit
 * products. priceDocument adds up each line's figures and merges its net and freight into tax
 * groups keyed by treatment and rate, then sorts the groups.
 */
#include "common/money/LineRule.h"

#include "common/money/Decimal.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tamarel::money {

namespace {

constexpr std::array<std::pair<TaxTreatment, const char *>, 6> kTreatments{{
    {TaxTreatment::Standard, "standard"},
    {TaxTreatment::ZeroRated, "zero_rated"},
    {TaxTreatment::Exempt, "exempt"},
    {TaxTreatment::OutOfScope, "out_of_scope"},
    {TaxTreatment::ReverseCharge, "reverse_charge"},
    {TaxTreatment::Import, "import"},
}};

// quantity (thousandths) × price (millionths) in fils: / 10^3 / 10^6 × 10^2.
constexpr std::int64_t kQuantityPriceToFils = 10'000'000;
// Millionths to fils.
constexpr std::int64_t kPriceToFils = 10'000;
// fils × percent (kPercentScale) / 100.
constexpr std::int64_t kPercentOfFils = 1'000'000;

Fils vatOn(Fils base, std::int64_t rate, TaxTreatment treatment)
{
    // Base times a kPercentScale rate is fils × percent × 10^4, so dividing by 10^6 leaves fils:
    // 1000 fils at 50000 (5 %) is 50 fils. Non-standard treatments give 0.
    return chargesVat(treatment) ? divideRounded(static_cast<Wide>(base) * rate, kPercentOfFils) : 0;
}

void addToGroup(std::vector<TaxGroup> &groups, TaxTreatment treatment, std::int64_t rate, Fils net, Fils tax)
{
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const TaxGroup &group) {
        return group.treatment == treatment && group.rate == rate;
    });
    if (found == groups.end()) {
        groups.push_back({treatment, rate, net, tax});
    } else {
        found->net += net;
        found->tax += tax;
    }
}

} // namespace

QString taxTreatmentText(TaxTreatment treatment)
{
    for (const auto &[value, text] : kTreatments) {
        if (value == treatment) {
            return QString::fromLatin1(text);
        }
    }
    return {};
}

bool readTaxTreatment(QStringView text, std::int64_t rate, TaxTreatment &treatment)
{
    const auto trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        // With no text, the rate alone decides. Names are matched trimmed and case-insensitively,
        // and treatment is left untouched when false is returned.
        treatment = rate > 0 ? TaxTreatment::Standard : TaxTreatment::ZeroRated;
        return true;
    }
    for (const auto &[value, name] : kTreatments) {
        if (trimmed.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            treatment = value;
            return true;
        }
    }
    return false;
}

bool chargesVat(TaxTreatment treatment)
{
    return treatment == TaxTreatment::Standard;
}

std::int64_t effectiveRate(TaxTreatment treatment, std::int64_t rate)
{
    const bool carriesRate = treatment == TaxTreatment::Standard || treatment == TaxTreatment::ReverseCharge ||
                             treatment == TaxTreatment::Import;
    // Reverse charge and import keep their rate for the return, although chargesVat gives them no
    // tax.
    return carriesRate ? rate : 0;
}

LineFigures priceLine(const LineInput &line)
{
    LineFigures figures;
    // 2.5 (2500) × 4.000000 (4000000) = 10^10, and dividing by 10^7 gives 1000 fils.
    figures.gross = divideRounded(static_cast<Wide>(line.quantity) * line.unitPrice, kQuantityPriceToFils);
    // A percentage applies to the rounded gross: 1000 fils at 125000 (12.5 %) is 125 fils. A fixed
    // 1.500000 is 1500000 / 10^4 = 150 fils.
    figures.discount = line.discountKind == DiscountKind::Percentage
                           ? divideRounded(static_cast<Wide>(figures.gross) * line.discount, kPercentOfFils)
                           : divideRounded(line.discount, kPriceToFils);
    figures.net = figures.gross - figures.discount;
    figures.tax = vatOn(figures.net, line.taxRate, line.treatment);
    figures.freight = divideRounded(line.freight, kPriceToFils);
    // Freight has no treatment of its own: a positive rate taxes it as standard, otherwise it is
    // zero-rated with no VAT.
    figures.freightTax = vatOn(figures.freight, line.freightTaxRate,
                               line.freightTaxRate > 0 ? TaxTreatment::Standard : TaxTreatment::ZeroRated);
    figures.total = figures.net + figures.tax + figures.freight + figures.freightTax;
    return figures;
}

DocumentFigures priceDocument(const std::vector<LineInput> &lines, Fils shipping, Fils adjustment)
{
    DocumentFigures document;
    document.lines.reserve(lines.size());
    for (const auto &input : lines) {
        const auto line = priceLine(input);
        document.gross += line.gross;
        document.discount += line.discount;
        document.net += line.net;
        document.freight += line.freight;
        document.tax += line.tax + line.freightTax;
        // Every line adds to a group, even at zero net. Zero-rated, exempt and out-of-scope lines
        // have an effective rate of 0, so each such treatment merges into one group.
        addToGroup(document.taxGroups, input.treatment, effectiveRate(input.treatment, input.taxRate), line.net,
                   line.tax);
        // Freight joins the standard group at its rate when that rate is positive, otherwise a
        // zero-rated group.
        if (line.freight != 0) {
            addToGroup(document.taxGroups, input.freightTaxRate > 0 ? TaxTreatment::Standard : TaxTreatment::ZeroRated,
                       input.freightTaxRate, line.freight, line.freightTax);
        }
        document.lines.push_back(line);
    }
    document.shipping = shipping;
    document.adjustment = adjustment;
    document.total = document.net + document.freight + document.tax + shipping + adjustment;
    std::stable_sort(document.taxGroups.begin(), document.taxGroups.end(), [](const TaxGroup &a, const TaxGroup &b) {
        return std::pair{static_cast<int>(a.treatment), a.rate} < std::pair{static_cast<int>(b.treatment), b.rate};
    });
    return document;
}

Fils inBaseCurrency(Fils amount, std::int64_t exchangeRate)
{
    // 1000 fils at 3.6725 (367250000) is 367250000000 / 10^8 = 3672.5, rounded to 3673 fils.
    return divideRounded(static_cast<Wide>(amount) * exchangeRate, powerOfTen(kExchangeRateScale));
}

} // namespace tamarel::money
