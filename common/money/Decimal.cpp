/*
 * Converts between decimal text or JSON and exact scaled 64-bit integers, using 128-bit
 * intermediates so that scaling cannot overflow before each range check. The text reader is the
 * core. The JSON reader either hands strings to it or first prints a double in shortest fixed
 * notation and reads that. decimalOrZero reads at six extra fraction digits and rounds back with
 * rescale, while decimalText and decimalNumber turn units back into shortest text and a double.
 */
#include "common/money/Decimal.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <limits>

namespace tamarel::money {

namespace {

constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Reads digits into `value` (scaled), refusing overflow; returns false on overflow.
bool appendDigit(Wide &value, char digit)
{
    // value is at most kLargest before each step, so value × 10 + 9 fits easily in 128 bits and
    // the comparison after it is exact.
    value = value * 10 + (digit - '0');
    return value <= kLargest;
}

} // namespace

Wide powerOfTen(int exponent)
{
    Wide value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

std::int64_t divideRounded(Wide numerator, Wide denominator)
{
    const bool negative = numerator < 0;
    const Wide magnitude = negative ? -numerator : numerator;
    // Adding half the denominator before truncating rounds the magnitude half up, and the sign is
    // restored afterwards: −15 / 10 gives (15 + 5) / 10 = 2, so −2.
    const Wide quotient = (magnitude + denominator / 2) / denominator;
    return static_cast<std::int64_t>(negative ? -quotient : quotient);
}

std::int64_t rescale(std::int64_t units, int from, int to)
{
    if (to >= from) {
        return static_cast<std::int64_t>(units * powerOfTen(to - from));
    }
    // Lowering the scale divides with rounding: 12345 at scale 4 to scale 2 is (12345 + 50) / 100
    // = 123.
    return divideRounded(units, powerOfTen(from - to));
}

DecimalReading readDecimal(std::string_view text, int scale)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    if (begin == end) {
        return {};
    }
    bool negative = false;
    if (text[begin] == '-' || text[begin] == '+') {
        negative = text[begin] == '-';
        ++begin;
    }
    Wide value = 0;
    int fractionDigits = 0;
    int digits = 0;
    bool point = false;
    bool tooPrecise = false;
    for (std::size_t at = begin; at < end; ++at) {
        const char c = text[at];
        // Only the first point is taken; a second one fails the digit test below, so "1.2.3" is
        // Unreadable.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            return {0, DecimalError::Unreadable};
        }
        ++digits;
        if (point) {
            if (fractionDigits == scale) {
                // Trailing zeros beyond the scale change nothing ("1.500" as thousandths is fine).
                tooPrecise = tooPrecise || c != '0';
                continue;
            }
            ++fractionDigits;
        }
        if (!appendDigit(value, c)) {
            return {0, DecimalError::TooLarge};
        }
    }
    // Catches "-", "." and "+.", which get through the loop without a single digit.
    if (digits == 0) {
        return {0, DecimalError::Unreadable};
    }
    if (tooPrecise) {
        return {0, DecimalError::TooPrecise};
    }
    // Fewer fraction digits than the scale are made up here: ".5" at scale 3 collects 5 with one
    // fraction digit and becomes 500.
    value *= powerOfTen(scale - fractionDigits);
    if (value > kLargest) {
        return {0, DecimalError::TooLarge};
    }
    const auto units = static_cast<std::int64_t>(value);
    return {negative ? -units : units, DecimalError::None};
}

DecimalReading readDecimal(const QJsonValue &value, int scale)
{
    if (value.isUndefined() || value.isNull()) {
        return {};
    }
    if (value.isString()) {
        return readDecimal(std::string_view(value.toString().toStdString()), scale);
    }
    if (!value.isDouble()) {
        return {0, DecimalError::Unreadable};
    }
    const double number = value.toDouble();
    if (!std::isfinite(number)) {
        return {0, DecimalError::Unreadable};
    }
    // Far beyond any amount; also keeps the fixed notation below short.
    if (std::fabs(number) >= 1e17) {
        return {0, DecimalError::TooLarge};
    }
    char buffer[64];
    // Without a precision, fixed to_chars writes the shortest digits that read back as the same
    // double, so 0.1 gives "0.1"; a tiny value such as 1e-300 needs more than 64 characters and
    // ends as Unreadable.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    if (written.ec != std::errc{}) {
        return {0, DecimalError::Unreadable};
    }
    return readDecimal(std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)), scale);
}

std::int64_t decimalOrZero(QStringView text, int scale)
{
    // Reading six digits past the target scale lets rescale round the excess: "0.125" at scale 2
    // reads as 12500000 at scale 8 and rescales to 13.
    const auto reading = readDecimal(std::string_view(text.toString().toStdString()), scale + 6);
    return reading.ok() ? rescale(reading.units, scale + 6, scale) : 0;
}

std::string decimalText(std::int64_t units, int scale)
{
    const bool negative = units < 0;
    auto magnitude = static_cast<WideUnsigned>(negative ? -static_cast<Wide>(units) : units);
    const auto divisor = static_cast<WideUnsigned>(powerOfTen(scale));
    const auto whole = static_cast<std::uint64_t>(magnitude / divisor);
    auto fraction = static_cast<std::uint64_t>(magnitude % divisor);
    std::string text = (negative ? "-" : "") + std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Leading zeros dropped by to_string are restored before trailing ones are stripped: units
        // 5 at scale 3 give "005", shown as "0.005"; 12500 gives "500", trimmed to "12.5".
        digits.insert(0, static_cast<std::size_t>(scale) - digits.size(), '0');
        while (!digits.empty() && digits.back() == '0') {
            digits.pop_back();
        }
        text += '.' + digits;
    }
    return text;
}

double decimalNumber(std::int64_t units, int scale)
{
    // Through the text, so that 0.1 comes out as the double nearest one tenth.
    const auto text = decimalText(units, scale);
    double number = 0;
    std::from_chars(text.data(), text.data() + text.size(), number);
    return number;
}

} // namespace tamarel::money
