// The numbering plans module: libphonenumber (with protobuf and abseil) and ICU's
// region names, loaded by the program only when a phone number is first read or shown.
#include "platform/phone/PhonePlan.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <set>
#include <string>

namespace tamarel::platform {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

const PhoneNumberUtil &util()
{
    // libphonenumber's shared singleton.
    return *PhoneNumberUtil::GetInstance();
}

QString englishRegionName(const std::string &region)
{
    // A locale with no language and only this region lets ICU name the country.
    const icu::Locale locale("", region.c_str());
    icu::UnicodeString name;
    locale.getDisplayCountry(icu::Locale::getEnglish(), name);
    // The UTF-16 buffer is copied into the QString.
    return QString::fromUtf16(name.getBuffer(), name.length());
}

QList<QPair<QString, QString>> regions()
{
    std::set<std::string> codes;
    // The std::set yields the codes ordered by code; the names end up in no particular order.
    util().GetSupportedRegions(&codes);
    QList<QPair<QString, QString>> regions;
    for (const std::string &code : codes)
        regions.append({QString::fromStdString(code), englishRegionName(code)});
    return regions;
}

int callingCode(const QString &region)
{
    // Upper-cased to match libphonenumber's region codes; an unknown region gives 0.
    return util().GetCountryCodeForRegion(region.toUpper().toStdString());
}

bool read(const QString &text, const QString &defaultRegion, QString *region, QString *national)
{
    PhoneNumber number;
    // defaultRegion applies to numbers without "+"; a leading "+" makes the number international.
    if (util().Parse(text.toStdString(), defaultRegion.toStdString(), &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    std::string regionCode;
    util().GetRegionCodeForNumber(number, &regionCode);
    // When no single region claims the number, the main region of its calling code is used
    // instead; for example, calling code 1 gives "US".
    if (regionCode.empty() || regionCode == "ZZ")
        util().GetRegionCodeForCountryCode(number.country_code(), &regionCode);
    std::string significant;
    // The national significant number: the digits without the calling code or a national prefix.
    util().GetNationalSignificantNumber(number, &significant);
    *region = QString::fromStdString(regionCode);
    *national = QString::fromStdString(significant);
    return true;
}

QString e164(const QString &digits, const QString &region)
{
    PhoneNumber number;
    if (util().Parse(digits.toStdString(), region.toStdString(), &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return {};
    std::string formatted;
    util().Format(number, PhoneNumberUtil::E164, &formatted);
    return QString::fromStdString(formatted);
}

bool isValid(const QString &international)
{
    PhoneNumber number;
    // "ZZ" is libphonenumber's unknown region, so only numbers written with "+" parse.
    if (util().Parse(international.toStdString(), "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return false;
    return util().IsValidNumber(number);
}

// The pointers must follow the member order of PhoneFunctions.
constexpr PhoneFunctions kFunctions{regions, callingCode, read, e164, isValid};

} // namespace

} // namespace tamarel::platform

extern "C" __attribute__((visibility("default"))) const void *tamarel_client_phone()
{
    // The table is a static object, so its address stays valid while the library is loaded.
    return &tamarel::platform::kFunctions;
}
