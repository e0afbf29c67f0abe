/*
 * Reads the typed text as an exact decimal at fils scale, with unreadable text as zero, and clamps
 * anything below zero to zero.
 */
#include "finance/journal/TypedAmount.h"

#include "common/money/Decimal.h"

#include <algorithm>

namespace tamarel::finance {

money::Fils typedFils(QStringView text)
{
    return std::max<money::Fils>(0, money::decimalOrZero(text, money::kFilsScale));
}

} // namespace tamarel::finance
