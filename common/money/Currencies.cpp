/*
 * Builds, on the first call, the list of common, non-deprecated ISO currencies from ICU, with
 * English long names, sorted by name. isCurrencyCode scans that cached list linearly.
 */
#include "common/money/Currencies.h"

#include <unicode/ucurr.h>
#include <unicode/uenum.h>

#include <algorithm>

namespace tamarel::money {

namespace {

QList<Currency> readCurrencies()
{
    QList<Currency> currencies;
    UErrorCode status = U_ZERO_ERROR;
    UEnumeration *codes = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
    // If ICU cannot list currencies the result is empty, and that empty list is cached for the
    // rest of the process.
    if (U_FAILURE(status))
        return currencies;
    while (const char *code = uenum_next(codes, nullptr, &status)) {
        if (U_FAILURE(status))
            break;
        const QString iso = QString::fromLatin1(code);
        const std::u16string utf16 = iso.toStdU16String();
        UErrorCode nameStatus = U_ZERO_ERROR;
        UBool isChoiceFormat = false;
        int32_t length = 0;
        const UChar *name = ucurr_getName(utf16.c_str(), "en", UCURR_LONG_NAME, &isChoiceFormat, &length, &nameStatus);
        // When ICU has no English name, the code itself serves as the name.
        currencies.append({iso, U_SUCCESS(nameStatus) ? QString::fromUtf16(name, length) : iso});
    }
    uenum_close(codes);
    // localeAwareCompare uses the locale in effect at the first call; the order then stays fixed.
    std::sort(currencies.begin(), currencies.end(),
              [](const Currency &a, const Currency &b) { return a.name.localeAwareCompare(b.name) < 0; });
    return currencies;
}

} // namespace

const QList<Currency> &isoCurrencies()
{
    // A function-local static is initialized once, and that initialization is thread-safe in C++11
    // and later.
    static const QList<Currency> currencies = readCurrencies();
    return currencies;
}

bool isCurrencyCode(QStringView code)
{
    const auto &currencies = isoCurrencies();
    return std::any_of(currencies.begin(), currencies.end(),
                       [&](const Currency &currency) { return currency.code == code; });
}

} // namespace tamarel::money
