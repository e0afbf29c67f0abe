/*
 * Turns numbers into display text with one fixed number locale, so grouping and decimal marks do
 * not follow the machine's settings; every exact form passes through withoutNegativeZero.
 */
#include "core/money/MoneyText.h"

#include <QLocale>
#include <algorithm>

namespace tamarel::core {

namespace {

const QLocale &numberLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedArabEmirates);
    return locale;
}

// Rounding may turn a tiny negative into "-0.00"; nobody owes minus nothing.
QString withoutNegativeZero(QString text)
{
    // Any digit 1–9 means the value is truly nonzero; "-0.00" and "-0" have none, so only their
    // minus is dropped, while "-0.01" keeps it.
    const auto isNonZeroDigit = [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); };
    if (text.startsWith(QLatin1Char('-')) && std::none_of(text.cbegin(), text.cend(), isNonZeroDigit))
        text.remove(0, 1);
    return text;
}

} // namespace

QString formatAmount(double amount)
{
    return withoutNegativeZero(numberLocale().toString(amount, 'f', 2));
}

QString formatMoney(double amount, const QString &currency)
{
    return currency + QLatin1Char(' ') + formatAmount(amount);
}

QString formatAed(double amount)
{
    return formatMoney(amount, QStringLiteral("AED"));
}

QString formatCount(double count)
{
    return withoutNegativeZero(numberLocale().toString(count, 'f', 0));
}

QString formatCompactMoney(double amount, const QString &currency)
{
    // Plain QString::number, not the locale: 1,234,567 gives "AED 1.2M", 12,500 gives "AED 12.5K";
    // negatives fail both tests and reach formatMoney.
    if (amount >= 1'000'000.0)
        return currency + QLatin1Char(' ') + QString::number(amount / 1'000'000.0, 'f', 1) + QLatin1Char('M');
    if (amount >= 1'000.0)
        return currency + QLatin1Char(' ') + QString::number(amount / 1'000.0, 'f', 1) + QLatin1Char('K');
    return formatMoney(amount, currency);
}

} // namespace tamarel::core
