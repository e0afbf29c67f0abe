#pragma once

#include <QJsonValue>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>

namespace tamarel::money {

// Products of two scaled values (a quantity times a price) need more than 64 bits.
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 WideUnsigned;

// Exact decimal numbers as scaled 64-bit integers: a value is units / 10^scale.
// Money, quantities, prices and rates are read into these and never pass through
// binary floating point; doubles appear only when an answer is written as JSON.
inline constexpr int kFilsScale = 2;         // amounts: whole fils
inline constexpr int kQuantityScale = 3;     // quantities: thousandths of a unit
inline constexpr int kPriceScale = 6;        // unit prices and fixed discounts: millionths
inline constexpr int kPercentScale = 4;      // tax rates and percentage discounts: 12.5 % is 125000
inline constexpr int kExchangeRateScale = 8; // base-currency units per unit of another currency

enum class DecimalError { None, Unreadable, TooPrecise, TooLarge };

struct DecimalReading {
    std::int64_t units = 0;
    DecimalError error = DecimalError::None;

    bool ok() const { return error == DecimalError::None; }
};

// Reads decimal text: blanks around, an optional sign, digits with at most one
// point ("12", "-0.5", ".5", "5."). Empty text reads as 0, as clients send an
// empty field. Nothing else is a number: no grouping commas, exponents, hex,
// percent signs or "NaN". More fraction digits than `scale` is TooPrecise.
DecimalReading readDecimal(std::string_view text, int scale);
// A JSON number is read through its shortest exact decimal text, so 0.1 is one
// tenth; text as above; null and absent read as 0; anything else is Unreadable.
DecimalReading readDecimal(const QJsonValue &value, int scale);

// What a user typed, for live previews: unreadable text counts as 0 and extra
// fraction digits are rounded half away from zero.
std::int64_t decimalOrZero(QStringView text, int scale);

// numerator / denominator, rounded half away from zero; denominator above 0.
std::int64_t divideRounded(Wide numerator, Wide denominator);
// Units of scale `from` as units of scale `to`, rounded half away from zero.
std::int64_t rescale(std::int64_t units, int from, int to);
Wide powerOfTen(int exponent);

// The shortest text of a value: "12.5", "-0.125", "3".
std::string decimalText(std::int64_t units, int scale);
// The nearest double, for JSON answers only.
double decimalNumber(std::int64_t units, int scale);

} // namespace tamarel::money
