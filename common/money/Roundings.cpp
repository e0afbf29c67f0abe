#include "common/money/Roundings.h"

#include <cmath>
#include <cstdint>

namespace tamarel::money {

double numberOrZero(QStringView text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

double jsonNumberOrZero(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? value.toDouble() : 0.0;
    if (value.isString())
        return numberOrZero(QStringView(value.toString()));
    return 0.0;
}

double roundHalfUp(double value)
{
    const double down = std::floor(value);
    return value - down >= 0.5 ? down + 1.0 : down;
}

double centRound(double value)
{
    return roundHalfUp((value + 0x1p-52) * 100.0) / 100.0;
}

double plainCentRound(double value)
{
    return roundHalfUp(value * 100.0) / 100.0;
}

QString twoDecimalText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const double magnitude = std::fabs(value);
    // magnitude = mantissa × 2^exponent with a 53-bit mantissa; × 100 fits in 60 bits,
    // so the scaled value is exact as (mantissa × 100) × 2^exponent.
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    const std::uint64_t scaled = mantissa * 100u;
    std::uint64_t cents = 0;
    if (exponent >= 0) {
        if (exponent > 3) // beyond any amount: fall back to ordinary formatting
            return QString::number(value, 'f', 2);
        cents = scaled << exponent;
    } else if (exponent < -62) {
        cents = 0; // far below half a cent
    } else {
        const int shift = -exponent;
        cents = scaled >> shift;
        const std::uint64_t rest = scaled & ((std::uint64_t(1) << shift) - 1);
        if (rest >= (std::uint64_t(1) << (shift - 1)))
            ++cents;
    }
    QString text = QString::number(cents / 100) + u'.' + QStringLiteral("%1").arg(cents % 100, 2, 10, QChar(u'0'));
    // As with any decimal text, a value below zero keeps its sign even when it shows as 0.00.
    return value < 0 ? u'-' + text : text;
}

} // namespace tamarel::money
