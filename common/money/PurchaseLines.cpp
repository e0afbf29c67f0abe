/*
 * Reads vendor origin text into a VendorOrigin and gives the purchase-order VAT rate that origin
 * implies.
 */
#include "common/money/PurchaseLines.h"

#include <QRegularExpression>

#include <algorithm>

namespace tamarel::money {

VendorOrigin purchaseOrderOrigin(QStringView origin)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // "Free  Zone" becomes "free_zone". Unmatched text, empty included, is Mainland.
    const QString key = origin.toString().toLower().replace(spaces, QStringLiteral("_"));
    if (key == u"free_zone" || key == u"freezone")
        return VendorOrigin::FreeZone;
    if (key == u"overseas")
        return VendorOrigin::Overseas;
    return VendorOrigin::Mainland;
}

std::int64_t purchaseOrderVatRate(VendorOrigin origin)
{
    // 50000 at kPercentScale is 5 %.
    return origin == VendorOrigin::Mainland ? 50000 : 0;
}

} // namespace tamarel::money
