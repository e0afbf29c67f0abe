#pragma once

#include <QJsonObject>
#include <QString>

namespace tamarel::sales {

// What one unit of an invoice's money is worth in `baseCurrency`: 1 when the
// invoice is in that currency (a missing currency is AED), else the rate the
// invoice keeps; 0 when it keeps none (a foreign draft), so that sums over
// several invoices never add two currencies at face value.
double invoiceBaseRate(const QJsonObject &invoice, const QString &baseCurrency);
// The same from the invoice's currency and its kept rate, already read.
double invoiceBaseRate(const QString &currency, double exchangeRate, const QString &baseCurrency);

} // namespace tamarel::sales
