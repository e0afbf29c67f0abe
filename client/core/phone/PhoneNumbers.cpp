#include "core/phone/PhoneNumbers.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <set>
#include <string>

namespace tamarel::core {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

const PhoneNumberUtil &util()
{
    return *PhoneNumberUtil::GetInstance();
}

QString englishRegionName(const QString &region)
{
    const icu::Locale locale("", region.toLatin1().constData());
    icu::UnicodeString name;
    locale.getDisplayCountry(icu::Locale::getEnglish(), name);
    return QString::fromUtf16(name.getBuffer(), name.length());
}

QList<Country> readCountries()
{
    std::set<std::string> regions;
    util().GetSupportedRegions(&regions);
    QList<Country> countries;
    for (const std::string &region : regions) {
        const QString code = QString::fromStdString(region);
        countries.append({code, englishRegionName(code)});
    }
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
    return util().GetCountryCodeForRegion(region.toUpper().toStdString());
}

QString flagEmoji(const QString &region)
{
    if (region.size() != 2 || !region.front().isLetter() || !region.back().isLetter())
        return QStringLiteral("🌐");
    QString flag;
    for (const QChar letter : region.toUpper()) {
        const char32_t indicator = 0x1F1E6 + (letter.unicode() - u'A');
        flag += QString::fromUcs4(&indicator, 1);
    }
    return flag;
}

PhoneParts splitPhoneNumber(const QString &international, const QString &defaultRegion)
{
    PhoneNumber number;
    if (!international.trimmed().isEmpty() && util().Parse(international.toStdString(), defaultRegion.toStdString(),
                                                           &number) == PhoneNumberUtil::NO_PARSING_ERROR) {
        std::string region;
        util().GetRegionCodeForNumber(number, &region);
        if (region.empty() || region == "ZZ")
            util().GetRegionCodeForCountryCode(number.country_code(), &region);
        std::string national;
        util().GetNationalSignificantNumber(number, &national);
        return {QString::fromStdString(region), QString::fromStdString(national)};
    }
    return {defaultRegion, digitsOf(international)};
}

QString internationalNumber(const QString &region, const QString &national)
{
    const QString digits = digitsOf(national);
    if (digits.isEmpty())
        return {};
    // The numbering plan knows which leading zeros are a trunk prefix ("050 …" in the UAE) and which belong.
    PhoneNumber number;
    if (util().Parse(digits.toStdString(), region.toStdString(), &number) == PhoneNumberUtil::NO_PARSING_ERROR) {
        std::string e164;
        util().Format(number, PhoneNumberUtil::E164, &e164);
        return QString::fromStdString(e164);
    }
    return QLatin1Char('+') + QString::number(callingCode(region)) + digits;
}

bool isValidPhoneNumber(const QString &international)
{
    PhoneNumber number;
    if (util().Parse(international.toStdString(), "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    return util().IsValidNumber(number);
}

} // namespace tamarel::core
