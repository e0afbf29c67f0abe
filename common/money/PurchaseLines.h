#pragma once

#include <QStringView>

#include <cstdint>

namespace tamarel::money {

// A vendor origin as purchase orders read it: empty is mainland; lower-cased with
// runs of white space as "_"; "free_zone" or "freezone" is a free zone.
enum class VendorOrigin { Mainland, FreeZone, Overseas };
VendorOrigin purchaseOrderOrigin(QStringView origin);
// The one VAT rate of a purchase order, in percent (kPercentScale): 0 from a free zone or overseas, else 5.
std::int64_t purchaseOrderVatRate(VendorOrigin origin);

} // namespace tamarel::money
