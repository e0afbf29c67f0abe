#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace tamarel::platform {

// Telephone numbering plans (libphonenumber, with ICU's English region names), in a
// module loaded by the first use: its libraries take longer to load than the window
// takes to open. Without the module every answer is "unknown".

// Every region with a numbering plan: (ISO 3166 code, English name), unsorted.
QList<QPair<QString, QString>> phoneRegions();

// The international calling code of a region, 0 when unknown.
int phoneCallingCode(const QString &region);

// Reads `text` as a number of `defaultRegion` (or international with "+"); false when
// it is no number.
bool readPhoneNumber(const QString &text, const QString &defaultRegion, QString *region, QString *national);

// The number in E.164 ("+971501234567"); empty when `digits` are no number of `region`.
QString e164PhoneNumber(const QString &digits, const QString &region);

// True when the international number is a valid number of its region's plan.
bool isValidPhoneNumber(const QString &international);

// The module's function table (its entry tamarel_client_phone gives it).
struct PhoneFunctions {
    QList<QPair<QString, QString>> (*regions)();
    int (*callingCode)(const QString &region);
    bool (*read)(const QString &text, const QString &defaultRegion, QString *region, QString *national);
    QString (*e164)(const QString &digits, const QString &region);
    bool (*isValid)(const QString &international);
};

} // namespace tamarel::platform
