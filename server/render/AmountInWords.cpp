/*
 * Spells money amounts in English words for printed totals, and formats them as comma-grouped
 * figures. The words come from a 0–999 speller, which the scale loop in whole calls for the last
 * group of three digits; whole calls itself for the multiplier of each scale.
 */
#include "server/render/AmountInWords.h"

#include <QStringList>

#include <array>

namespace tamarel::server::render {

namespace {

constexpr std::array<const char *, 20> kUnits{
    "Zero", "One",    "Two",    "Three",    "Four",     "Five",    "Six",     "Seven",     "Eight",    "Nine",
    "Ten",  "Eleven", "Twelve", "Thirteen", "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr std::array<const char *, 10> kTens{"",      "",      "Twenty",  "Thirty", "Forty",
                                             "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

// Example: 345 gives "Three Hundred", leaves 45 and adds "Forty-Five". Zero gives an empty string,
// so whole handles zero itself.
QString belowThousand(int n)
{
    QStringList words;
    if (n >= 100) {
        words << QString::fromLatin1(kUnits[n / 100]) << QStringLiteral("Hundred");
        n %= 100;
    }
    if (n >= 20) {
        const auto tens = QString::fromLatin1(kTens[n / 10]);
        words << (n % 10 ? tens + '-' + QString::fromLatin1(kUnits[n % 10]) : tens);
    } else if (n > 0) {
        words << QString::fromLatin1(kUnits[n]);
    }
    return words.join(' ');
}

QString whole(std::int64_t n)
{
    if (n == 0) {
        return QStringLiteral("Zero");
    }
    constexpr std::array<std::pair<std::int64_t, const char *>, 4> kScales{
        {{1'000'000'000'000, "Trillion"}, {1'000'000'000, "Billion"}, {1'000'000, "Million"}, {1'000, "Thousand"}}};
    QStringList words;
    // Largest scale first: 1,234,567 takes "One Million" and leaves 234,567. That takes "Two
    // Hundred Thirty-Four Thousand" and leaves 567, which ends as "Five Hundred Sixty-Seven".
    for (const auto &[scale, name] : kScales) {
        if (n >= scale) {
            words << whole(n / scale) << QString::fromLatin1(name);
            n %= scale;
        }
    }
    if (n > 0) {
        words << belowThousand(static_cast<int>(n));
    }
    return words.join(' ');
}

} // namespace

QString amountInWords(money::Fils amount, const QString &currency)
{
    const bool negative = amount < 0;
    const auto magnitude = negative ? -amount : amount;
    const auto units = magnitude / 100;
    const auto hundredths = static_cast<int>(magnitude % 100);
    QString text = negative ? QStringLiteral("Minus ") : QString();
    // An empty currency counts as AED. 120050 fils give 1200 units and 50 hundredths: "One
    // Thousand Two Hundred Dirhams and Fifty Fils Only".
    if (currency.isEmpty() || currency == QLatin1String("AED")) {
        text += whole(units) + (units == 1 ? QStringLiteral(" Dirham") : QStringLiteral(" Dirhams"));
        if (hundredths > 0) {
            text += QStringLiteral(" and ") + whole(hundredths) + QStringLiteral(" Fils");
        }
    } else {
        text += currency + ' ' + whole(units);
        if (hundredths > 0) {
            text += QStringLiteral(" and %1/100").arg(hundredths, 2, 10, QChar('0'));
        }
    }
    return text + QStringLiteral(" Only");
}

QString moneyText(money::Fils amount)
{
    const bool negative = amount < 0;
    const auto magnitude = negative ? -amount : amount;
    QString units = QString::number(magnitude / 100);
    // Commas every three digits from the right: "1234567" gets one at 4, then one at 1, giving
    // "1,234,567".
    for (auto at = units.size() - 3; at > 0; at -= 3) {
        units.insert(at, ',');
    }
    return (negative ? QStringLiteral("-") : QString()) + units + '.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QChar('0'));
}

} // namespace tamarel::server::render
