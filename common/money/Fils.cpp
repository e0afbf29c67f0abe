/*
 * Converts between floating-point amounts and whole fils, cent-rounding before scaling so that
 * llround only removes representation error.
 */
#include "common/money/Fils.h"

#include "common/money/Roundings.h"

#include <cmath>

namespace tamarel::money {

Fils toFils(double amount)
{
    return static_cast<Fils>(std::llround(centRound(amount) * 100.0));
}

double fromFils(Fils fils)
{
    return static_cast<double>(fils) / 100.0;
}

} // namespace tamarel::money
