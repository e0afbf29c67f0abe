/*
 * Reads a ledger amount from a request body into integer fils, turning each money::readDecimal
 * error and each out-of-range value into an invalid-field error naming the field.
 */
#include "server/ledger/Amounts.h"

#include "common/money/Decimal.h"
#include "server/core/ApiError.h"

namespace tamarel::server::ledger {

money::Fils readAmount(const QJsonValue &value, const std::string &field, money::Fils fallback)
{
    // Only a missing field takes the fallback; a null one is refused below.
    if (value.isUndefined()) {
        return fallback;
    }
    // readDecimal takes null as zero; a ledger amount that is sent must be one.
    if (!value.isDouble() && !value.isString()) {
        throw ApiError::invalidField(field, "must be an amount");
    }
    const auto reading = money::readDecimal(value, money::kFilsScale);
    switch (reading.error) {
    case money::DecimalError::None:
        break;
    case money::DecimalError::TooPrecise:
        throw ApiError::invalidField(field, "must have at most two decimals");
    case money::DecimalError::Unreadable:
        throw ApiError::invalidField(field, "must be an amount");
    case money::DecimalError::TooLarge:
        throw ApiError::invalidField(field, "is too large");
    }
    // The limits apply after exact reading, so an amount equal to kLargestAmount passes and one
    // fil more fails.
    if (reading.units < 0) {
        throw ApiError::invalidField(field, "cannot be negative");
    }
    if (reading.units > kLargestAmount) {
        throw ApiError::invalidField(field, "is too large");
    }
    return reading.units;
}

} // namespace tamarel::server::ledger
