/*
 * Maps discount kinds to and from their text names; matching is exact and case-sensitive, and any
 * other text gets the caller's fallback.
 */
#include "common/money/DocumentLines.h"

namespace tamarel::money {

DiscountKind discountKindOf(QStringView text, DiscountKind fallback)
{
    if (text == u"percentage")
        return DiscountKind::Percentage;
    if (text == u"fixed")
        return DiscountKind::Fixed;
    return fallback;
}

QString discountKindText(DiscountKind kind)
{
    return kind == DiscountKind::Percentage ? QStringLiteral("percentage") : QStringLiteral("fixed");
}

} // namespace tamarel::money
