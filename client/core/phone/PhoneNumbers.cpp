/*
 * Wraps the platform's phone numbering plans for the phone field: a name-sorted region list built
 * once, calling codes, flags, splitting a stored number into region and national digits, and
 * building the international form, falling back to plain digits when the plan cannot read a
 * number.
 */
#include "core/phone/PhoneNumbers.h"

#include "platform/phone/PhonePlan.h"

#include <algorithm>

namespace tamarel::core {

namespace {

QList<Country> readCountries()
{
    QList<Country> countries;
    for (const auto &[code, name] : platform::phoneRegions())
        countries.append({code, name});
    std::sort(countries.begin(), countries.end(),
              [](const Country &a, const Country &b) { return a.name.localeAwareCompare(b.name) < 0; });
    return countries;
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
    }
    return digits;
}

} // namespace

const QList<Country> &phoneCountries()
{
    static const QList<Country> countries = readCountries();
    return countries;
}

int callingCode(const QString &region)
{
    return platform::phoneCallingCode(region);
}

QString flagEmoji(const QString &region)
{
    if (region.size() != 2 || !region.front().isLetter() || !region.back().isLetter())
        return QStringLiteral("🌐");
    QString flag;
    for (const QChar letter : region.toUpper()) {
        // Each letter maps to its regional indicator symbol counting from U+1F1E6 for "A": "AE"
        // gives U+1F1E6 and U+1F1EA.
        const char32_t indicator = 0x1F1E6 + (letter.unicode() - u'A');
        flag += QString::fromUcs4(&indicator, 1);
    }
    return flag;
}

PhoneParts splitPhoneNumber(const QString &international, const QString &defaultRegion)
{
    PhoneParts parts;
    if (!international.trimmed().isEmpty() &&
        platform::readPhoneNumber(international, defaultRegion, &parts.region, &parts.national))
        return parts;
    return {defaultRegion, digitsOf(international)};
}

QString internationalNumber(const QString &region, const QString &national)
{
    const QString digits = digitsOf(national);
    if (digits.isEmpty())
        return {};
    // The numbering plan knows which leading zeros are a trunk prefix ("050 …" in the UAE) and which belong.
    const QString e164 = platform::e164PhoneNumber(digits, region);
    if (!e164.isEmpty())
        return e164;
    // Used only when the plan gives no E.164 form: region "AE" and "50 123 4567" give
    // "+971501234567".
    return QLatin1Char('+') + QString::number(callingCode(region)) + digits;
}

bool isValidPhoneNumber(const QString &international)
{
    return platform::isValidPhoneNumber(international);
}

} // namespace tamarel::core
