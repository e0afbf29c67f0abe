/*
 * Formats the count through core::formatCount and adds the noun; only a count of exactly 1 takes
 * the singular.
 */
#include "kit/list/CountText.h"

#include "core/money/MoneyText.h"

namespace tamarel::kit {

QString countText(qsizetype count, const QString &one, const QString &many)
{
    return core::formatCount(double(count)) + u' ' + (count == 1 ? one : many);
}

} // namespace tamarel::kit
