#pragma once

#include <QList>
#include <QString>

namespace tamarel::money {

struct Currency {
    QString code; // "AED"
    QString name; // "United Arab Emirates Dirham"
};

// Every ISO 4217 currency in common use (no funds, metals or test codes), with
// its English name, by name.
const QList<Currency> &isoCurrencies();
// Whether `code` is one of them, exactly as written ("AED", never "aed").
bool isCurrencyCode(QStringView code);

} // namespace tamarel::money
