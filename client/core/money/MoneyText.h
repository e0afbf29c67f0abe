#pragma once

#include <QString>

namespace tamarel::core {

// Money and count text in the "en-AE" number format: comma grouping, a point
// for decimals. Every screen writes amounts through these.

// "1,234.50": exactly two decimals.
QString formatAmount(double amount);

// "AED 1,234.50"; a negative amount keeps its sign on the number: "AED -12.00".
QString formatMoney(double amount, const QString &currency);

// "AED 1,234.50": the amounts the business's own screens write in dirhams.
QString formatAed(double amount);

// "1,235": whole counts, no decimals.
QString formatCount(double count);

// Dashboard form: "AED 1.2M", "AED 12.5K", below 1,000 (and every negative
// amount) the full form "AED 950.00".
QString formatCompactMoney(double amount, const QString &currency);

} // namespace tamarel::core
