#pragma once

#include <QJsonValue>
#include <QString>

namespace tamarel::money {

// A typed number field read as a decimal number; anything else counts as 0.
double numberOrZero(QStringView text);
// The same for a value that arrives as text or as a number.
double jsonNumberOrZero(const QJsonValue &value);

// Nearest integer with ties toward positive infinity.
double roundHalfUp(double value);

// Cent rounding: the smallest double increment (2^-52) is added first, so that
// values such as 1.005 (stored as 1.00499…) round up as people expect.
double centRound(double value);
// Cent rounding without the increment.
double plainCentRound(double value);

// Exactly two fraction digits from the exact binary value, ties toward the
// larger magnitude: 1.005 → "1.00" (it is 1.00499…), 0.125 → "0.13".
QString twoDecimalText(double value);

} // namespace tamarel::money
