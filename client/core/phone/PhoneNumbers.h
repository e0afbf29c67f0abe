#pragma once

#include <QList>
#include <QString>

namespace tamarel::core {

struct Country {
    QString code; // ISO 3166 region, "AE"
    QString name; // English name, "United Arab Emirates"
};

// Every region with a telephone numbering plan, by English name.
const QList<Country> &phoneCountries();

// The international calling code of a region ("AE" → 971), 0 when unknown.
int callingCode(const QString &region);

// The flag of a region as its two regional-indicator letters; "🌐" when the
// code is not a two-letter region.
QString flagEmoji(const QString &region);

// A phone number split for the phone field: region and national digits.
struct PhoneParts {
    QString region;
    QString national;
};

// Reads an international number ("+971 50 123 4567"); an unreadable or empty
// one gives `defaultRegion` and the digits it holds.
PhoneParts splitPhoneNumber(const QString &international, const QString &defaultRegion);

// "+971501234567" from a region and what the user typed; empty when no digits were typed.
QString internationalNumber(const QString &region, const QString &national);

// True when the international number is a valid number of its region's plan.
bool isValidPhoneNumber(const QString &international);

} // namespace tamarel::core
