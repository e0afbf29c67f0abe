#pragma once

#include "common/money/DocumentLines.h"
#include "common/money/Fils.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace tamarel::money {

// How VAT applies to a supply; decides whether a line charges VAT and which
// return box it feeds.
enum class TaxTreatment { Standard, ZeroRated, Exempt, OutOfScope, ReverseCharge, Import };

QString taxTreatmentText(TaxTreatment treatment);
// "standard", "zero_rated", "exempt", "out_of_scope", "reverse_charge", "import";
// empty text: standard above a rate of 0, zero-rated at 0. Unknown text: false.
bool readTaxTreatment(QStringView text, std::int64_t rate, TaxTreatment &treatment);
// Whether the seller charges the line's VAT on the document (reverse charge and
// imports are self-assessed by the buyer and never add to what is paid).
bool chargesVat(TaxTreatment treatment);
// The rate a line is taxed at for the return: its own under the standard rate and
// the reverse charge (self-assessed at it), 0 for zero-rated, exempt and out-of-scope lines.
std::int64_t effectiveRate(TaxTreatment treatment, std::int64_t rate);

// One document line in exact units (see Decimal.h for the scales).
struct LineInput {
    std::int64_t quantity = 0;  // thousandths
    std::int64_t unitPrice = 0; // millionths of the document currency
    std::int64_t discount = 0;  // percent (kPercentScale) or amount (kPriceScale)
    DiscountKind discountKind = DiscountKind::Fixed;
    std::int64_t taxRate = 0; // percent, kPercentScale
    TaxTreatment treatment = TaxTreatment::Standard;
    std::int64_t freight = 0;        // millionths, taxed at its own rate
    std::int64_t freightTaxRate = 0; // percent, kPercentScale
};

// A line's figures, each in whole fils. The gross and the discount are rounded
// first; everything after is exact sums and one rounding of the VAT, so
// net = gross − discount and total = net + tax + freight + freight tax always.
struct LineFigures {
    Fils gross = 0;
    Fils discount = 0;
    Fils net = 0;
    Fils tax = 0;
    Fils freight = 0;
    Fils freightTax = 0;
    Fils total = 0;
};

LineFigures priceLine(const LineInput &line);

// The VAT summary of a document: per treatment and rate, the taxable amount is
// the sum of the same line nets (and freight) the totals add up.
struct TaxGroup {
    TaxTreatment treatment = TaxTreatment::Standard;
    std::int64_t rate = 0; // kPercentScale
    Fils net = 0;
    Fils tax = 0;
};

struct DocumentFigures {
    std::vector<LineFigures> lines;
    Fils gross = 0;                  // sum of line gross amounts
    Fils discount = 0;               // sum of line discounts
    Fils net = 0;                    // gross − discount
    Fils freight = 0;                // sum of line freight
    Fils tax = 0;                    // sum of line VAT and freight VAT
    Fils shipping = 0;               // document-level, no VAT
    Fils adjustment = 0;             // document-level, signed, no VAT
    Fils total = 0;                  // net + freight + tax + shipping + adjustment
    std::vector<TaxGroup> taxGroups; // treatment order, then rate ascending

    Fils taxableBeforeTax() const { return net + freight; }
};

DocumentFigures priceDocument(const std::vector<LineInput> &lines, Fils shipping = 0, Fils adjustment = 0);

// An amount of the document currency in the base currency at an exact rate
// (kExchangeRateScale), rounded half away from zero: the one conversion point.
Fils inBaseCurrency(Fils amount, std::int64_t exchangeRate);

} // namespace tamarel::money
