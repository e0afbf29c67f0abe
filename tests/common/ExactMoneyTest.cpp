/*
 * Checks exact integer money: decimals read from text or JSON into scaled int64 units,
 * half-away-from-zero rounding, and the line and document pricing rule. priceLine rounds gross and
 * discount to whole fils before net, VAT and total are derived from them. priceDocument sums the
 * rounded line figures into document totals and into VAT groups by treatment. A seeded random test
 * checks those sums over 500 lines. Currency conversion and reading tax treatments are covered
 * last.
 */
#include "common/money/Decimal.h"
#include "common/money/LineRule.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <random>

namespace tamarel::money {
namespace {

// units is the expected value at the given scale, for example "12.50" at scale 2 gives 1250; it is
// 0 whenever error is set.
struct TextCase {
    const char *text;
    int scale;
    std::int64_t units;
    DecimalError error;
};

TEST(DecimalReading, ReadsPlainDecimalsAndRefusesEverythingElse)
{
    // An empty string reads as 0 without error. Trailing zeros past the scale are allowed, but a
    // nonzero digit there gives TooPrecise. The last case is 9223372036854775808 units, one above
    // the int64 maximum, so it must give TooLarge rather than wrap.
    const TextCase cases[] = {
        {"1000", 2, 100000, DecimalError::None},
        {"", 2, 0, DecimalError::None},
        {"  12.50 ", 2, 1250, DecimalError::None},
        {".5", 2, 50, DecimalError::None},
        {"5.", 2, 500, DecimalError::None},
        {"-0.125", 3, -125, DecimalError::None},
        {"+7", 0, 7, DecimalError::None},
        {"1.500", 1, 15, DecimalError::None}, // zeros beyond the scale change nothing
        {"1.0001", 3, 0, DecimalError::TooPrecise},
        {"1,000", 2, 0, DecimalError::Unreadable},
        {"abc", 2, 0, DecimalError::Unreadable},
        {"5%", 4, 0, DecimalError::Unreadable},
        {"NaN", 2, 0, DecimalError::Unreadable},
        {"inf", 2, 0, DecimalError::Unreadable},
        {"0x10", 2, 0, DecimalError::Unreadable},
        {"1e3", 2, 0, DecimalError::Unreadable},
        {"-", 2, 0, DecimalError::Unreadable},
        {".", 2, 0, DecimalError::Unreadable},
        {"1.2.3", 2, 0, DecimalError::Unreadable},
        {"1 000", 2, 0, DecimalError::Unreadable},
        {"99999999999999999999", 2, 0, DecimalError::TooLarge},
        {"92233720368547758.08", 2, 0, DecimalError::TooLarge},
    };
    for (const auto &c : cases) {
        const auto reading = readDecimal(std::string_view(c.text), c.scale);
        EXPECT_EQ(reading.error, c.error) << '"' << c.text << '"';
        EXPECT_EQ(reading.units, c.units) << '"' << c.text << '"';
    }
}

// Doubles are read through their shortest decimal form: 1.005 becomes 1005 at scale 3, not the
// 1004.99… of its binary value. Null and Undefined read as 0, other non-numbers are Unreadable,
// and strings go through the text reader.
TEST(DecimalReading, JsonNumbersAreReadThroughTheirShortestDecimal)
{
    struct JsonCase {
        QJsonValue value;
        int scale;
        std::int64_t units;
        DecimalError error;
    };
    const JsonCase cases[] = {
        {QJsonValue(0.1), 2, 10, DecimalError::None},
        {QJsonValue(1.005), 3, 1005, DecimalError::None},
        {QJsonValue(3.6725), 8, 367250000, DecimalError::None},
        {QJsonValue(250), 2, 25000, DecimalError::None},
        {QJsonValue(1e-7), 6, 0, DecimalError::TooPrecise},
        {QJsonValue(1e308), 8, 0, DecimalError::TooLarge},
        {QJsonValue(QJsonValue::Null), 2, 0, DecimalError::None},
        {QJsonValue(QJsonValue::Undefined), 2, 0, DecimalError::None},
        {QJsonValue(true), 2, 0, DecimalError::Unreadable},
        {QJsonValue(QJsonArray{1}), 2, 0, DecimalError::Unreadable},
        {QJsonValue(QJsonObject{}), 2, 0, DecimalError::Unreadable},
        {QJsonValue(QStringLiteral("12.5")), 4, 125000, DecimalError::None},
    };
    for (const auto &c : cases) {
        const auto reading = readDecimal(c.value, c.scale);
        EXPECT_EQ(reading.error, c.error) << c.value.toVariant().toString().toStdString();
        EXPECT_EQ(reading.units, c.units) << c.value.toVariant().toString().toStdString();
    }
}

// Ties round away from zero: -15/10 = -1.5 gives -2. rescale(12345, 3, 2) is 1234.5, which rounds
// to 1235. decimalText drops trailing zeros, so 300 at scale 2 prints "3". Unlike readDecimal,
// decimalOrZero rounds the extra digit ("12.345" gives 1235) and gives 0 for unreadable text.
TEST(DecimalReading, RoundsHalfAwayFromZeroAndWritesShortestText)
{
    EXPECT_EQ(divideRounded(5, 10), 1);
    EXPECT_EQ(divideRounded(-5, 10), -1);
    EXPECT_EQ(divideRounded(4, 10), 0);
    EXPECT_EQ(divideRounded(-15, 10), -2);
    EXPECT_EQ(rescale(12345, 3, 2), 1235);
    EXPECT_EQ(rescale(-12345, 3, 2), -1235);
    EXPECT_EQ(rescale(12, 2, 4), 1200);
    EXPECT_EQ(decimalText(125000, 4), "12.5");
    EXPECT_EQ(decimalText(-125, 3), "-0.125");
    EXPECT_EQ(decimalText(300, 2), "3");
    EXPECT_EQ(decimalText(0, 8), "0");
    EXPECT_DOUBLE_EQ(decimalNumber(10, 2), 0.1);
    EXPECT_EQ(decimalOrZero(u"12.345", 2), 1235);
    EXPECT_EQ(decimalOrZero(u"1,000", 2), 0);
}

// Quantities in thousandths, prices in millionths, rates in ten-thousandths of a percent.
LineInput line(std::int64_t qtyMilli, std::int64_t priceMicro, std::int64_t discount, DiscountKind kind,
               std::int64_t rate, TaxTreatment treatment = TaxTreatment::Standard)
{
    // The two trailing members start at zero; the freight test sets freight and freightTaxRate by
    // name afterwards.
    return {qtyMilli, priceMicro, discount, kind, rate, treatment, 0, 0};
}

// 5 % in ten-thousandths of a percent: 5 × 10000.
constexpr std::int64_t kFivePercent = 50000;

TEST(LineRule, RoundsGrossAndDiscountFirstSoTheFiguresAddUp)
{
    struct Case {
        const char *what;
        LineInput input;
        LineFigures expected; // gross, discount, net, tax, freight, freight tax, total
    };
    // Traces in fils: 33.3333 % of 1000 is 333.333, which rounds to 333; net 667, VAT 33.35 rounds
    // to 33, total 700. 1.5 × 0.333 is 49.95, which rounds to 50, with VAT 2.5 rounding to 3. The
    // 12.5 % rate on 101 gives 12.625, which rounds to 13.
    const Case cases[] = {
        // 300 − 37.5 would leave the totals a fils apart; the discount rounds first.
        {"12.5 % off 3 × 1.00",
         line(3000, 1'000000, 125000, DiscountKind::Percentage, kFivePercent),
         {300, 38, 262, 13, 0, 0, 275}},
        {"fixed 10 off 2 × 100",
         line(2000, 100'000000, 10'000000, DiscountKind::Fixed, kFivePercent),
         {20000, 1000, 19000, 950, 0, 0, 19950}},
        {"10 % off 2 × 100",
         line(2000, 100'000000, 100000, DiscountKind::Percentage, kFivePercent),
         {20000, 2000, 18000, 900, 0, 0, 18900}},
        {"33.3333 % off 1 × 10",
         line(1000, 10'000000, 333333, DiscountKind::Percentage, kFivePercent),
         {1000, 333, 667, 33, 0, 0, 700}},
        {"1.5 × 0.333: 49.95 fils", line(1500, 333000, 0, DiscountKind::Fixed, kFivePercent), {50, 0, 50, 3, 0, 0, 53}},
        {"3 × 33.33 at 5 %: VAT 4.9995",
         line(3000, 33'330000, 0, DiscountKind::Fixed, kFivePercent),
         {9999, 0, 9999, 500, 0, 0, 10499}},
        {"zero-rated",
         line(1000, 50'000000, 0, DiscountKind::Fixed, 0, TaxTreatment::ZeroRated),
         {5000, 0, 5000, 0, 0, 0, 5000}},
        {"exempt ignores a rate",
         line(1000, 50'000000, 0, DiscountKind::Fixed, kFivePercent, TaxTreatment::Exempt),
         {5000, 0, 5000, 0, 0, 0, 5000}},
        {"reverse charge adds no VAT to pay",
         line(1000, 50'000000, 0, DiscountKind::Fixed, kFivePercent, TaxTreatment::ReverseCharge),
         {5000, 0, 5000, 0, 0, 0, 5000}},
        {"12.5 % rate", line(1000, 1'010000, 0, DiscountKind::Fixed, 125000), {101, 0, 101, 13, 0, 0, 114}},
    };
    for (const auto &c : cases) {
        const auto figures = priceLine(c.input);
        EXPECT_EQ(figures.gross, c.expected.gross) << c.what;
        EXPECT_EQ(figures.discount, c.expected.discount) << c.what;
        EXPECT_EQ(figures.net, c.expected.net) << c.what;
        EXPECT_EQ(figures.tax, c.expected.tax) << c.what;
        EXPECT_EQ(figures.total, c.expected.total) << c.what;
    }
}

TEST(LineRule, FreightIsTaxedAtItsOwnRate)
{
    auto input = line(2000, 10'000000, 0, DiscountKind::Fixed, 0, TaxTreatment::ZeroRated);
    input.freight = 15'005000; // 15.005 rounds to 15.01
    input.freightTaxRate = kFivePercent;
    // The two extra arguments are document-level amounts that the total adds as given: 2500 and
    // then -100.
    const auto document = priceDocument({input}, 2500, -100);
    ASSERT_EQ(document.lines.size(), 1u);
    // Freight VAT is 1501 × 5 % = 75.05, which rounds to 75. The freight net lands in the Standard
    // group even though the goods on the line are zero-rated.
    EXPECT_EQ(document.lines[0].freight, 1501);
    EXPECT_EQ(document.lines[0].freightTax, 75);
    EXPECT_EQ(document.total, 2000 + 1501 + 75 + 2500 - 100);
    ASSERT_EQ(document.taxGroups.size(), 2u);
    EXPECT_EQ(document.taxGroups[0].treatment, TaxTreatment::Standard);
    EXPECT_EQ(document.taxGroups[0].net, 1501);
    EXPECT_EQ(document.taxGroups[1].treatment, TaxTreatment::ZeroRated);
    EXPECT_EQ(document.taxGroups[1].net, 2000);
}

TEST(LineRule, TheVatSummarySumsTheSameLineNetsAsTheTotals)
{
    // First line: 1 × 100.00 is 10000 fils, 12.5 % off is 1250, net 8750, VAT 437.5 rounds to 438.
    // Last line: 2 × 12.345 is 24.69, so gross 2469, minus a fixed 1.00 (100 fils), leaves net
    // 2369.
    const auto document = priceDocument({
        line(1000, 100'000000, 125000, DiscountKind::Percentage, kFivePercent),
        line(3000, 1'000000, 125000, DiscountKind::Percentage, kFivePercent),
        line(1000, 80'000000, 0, DiscountKind::Fixed, 0, TaxTreatment::ZeroRated),
        line(2000, 12'345000, 1'000000, DiscountKind::Fixed, 0, TaxTreatment::Exempt),
    });
    EXPECT_EQ(document.gross, 10000 + 300 + 8000 + 2469);
    EXPECT_EQ(document.discount, 1250 + 38 + 0 + 100);
    EXPECT_EQ(document.tax, 438 + 13);
    EXPECT_EQ(document.total, document.gross - document.discount + document.tax);
    // The groups come out here as Standard, ZeroRated and Exempt, and each one's net is the sum of
    // its lines' nets.
    ASSERT_EQ(document.taxGroups.size(), 3u);
    EXPECT_EQ(document.taxGroups[0].net, 8750 + 262);
    EXPECT_EQ(document.taxGroups[0].tax, 438 + 13);
    EXPECT_EQ(document.taxGroups[1].net, 8000);
    EXPECT_EQ(document.taxGroups[2].treatment, TaxTreatment::Exempt);
    EXPECT_EQ(document.taxGroups[2].net, 2369);
}

TEST(LineRule, ManyLinesKeepEveryFigureASumOfRoundedLineFigures)
{
    // A fixed seed makes the 500 random lines the same on every run.
    std::mt19937_64 random(20261214);
    // Quantities go up to 50 units, prices up to 2000.00 and discounts up to 100 % (1'000000
    // ten-thousandths of a percent).
    std::uniform_int_distribution<std::int64_t> quantity(1, 50'000), price(1, 2'000'000000), percent(0, 1'000000);
    std::uniform_int_distribution<int> rate(0, 2);
    std::vector<LineInput> lines;
    for (int i = 0; i < 500; ++i) {
        const auto pick = rate(random);
        lines.push_back(line(quantity(random), price(random), percent(random), DiscountKind::Percentage,
                             pick == 0 ? kFivePercent : 0,
                             pick == 0   ? TaxTreatment::Standard
                             : pick == 1 ? TaxTreatment::ZeroRated
                                         : TaxTreatment::Exempt));
    }
    const auto document = priceDocument(lines);
    Fils gross = 0, discount = 0, tax = 0, total = 0, groupNet = 0, groupTax = 0;
    for (const auto &figures : document.lines) {
        EXPECT_EQ(figures.net + figures.tax, figures.total);
        gross += figures.gross;
        discount += figures.discount;
        tax += figures.tax;
        total += figures.total;
    }
    for (const auto &group : document.taxGroups) {
        groupNet += group.net;
        groupTax += group.tax;
    }
    EXPECT_EQ(document.gross, gross);
    EXPECT_EQ(document.discount, discount);
    EXPECT_EQ(document.tax, tax);
    EXPECT_EQ(document.total, total);
    // The document must be consistent with itself: its totals equal the sums of the rounded line
    // figures, and the group nets add up to gross minus discount.
    EXPECT_EQ(gross - discount + tax, total);
    EXPECT_EQ(groupNet, gross - discount);
    EXPECT_EQ(groupTax, tax);
}

TEST(LineRule, ForeignCurrencyConvertsOnceHalfAwayFromZero)
{
    // Rates are in hundred-millionths: 3.6725 × 10^8.
    const std::int64_t usd = 367250000; // 3.6725
    EXPECT_EQ(inBaseCurrency(10000, usd), 36725);
    EXPECT_EQ(inBaseCurrency(1, usd), 4);
    EXPECT_EQ(inBaseCurrency(-1, usd), -4);
    EXPECT_EQ(inBaseCurrency(2, 25000000), 1); // 0.5 fils rounds away from zero
    // 1158 × 3.6725 is 4252.755, which rounds to 4253.
    EXPECT_EQ(inBaseCurrency(1158, usd), 4253);
}

TEST(LineRule, TreatmentsReadFromTextOrFromTheRate)
{
    TaxTreatment treatment{};
    // With empty text the rate decides: a nonzero rate gives Standard and zero gives ZeroRated.
    // Unknown text such as "tax-free" returns false.
    EXPECT_TRUE(readTaxTreatment(u"", kFivePercent, treatment));
    EXPECT_EQ(treatment, TaxTreatment::Standard);
    EXPECT_TRUE(readTaxTreatment(u"", 0, treatment));
    EXPECT_EQ(treatment, TaxTreatment::ZeroRated);
    EXPECT_TRUE(readTaxTreatment(u"exempt", 0, treatment));
    EXPECT_EQ(treatment, TaxTreatment::Exempt);
    EXPECT_FALSE(readTaxTreatment(u"tax-free", 0, treatment));
    EXPECT_EQ(taxTreatmentText(TaxTreatment::ReverseCharge), "reverse_charge");
}

} // namespace
} // namespace tamarel::money
