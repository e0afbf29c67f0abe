/*
 * Parses optional request-body fields into exact integer units. Each parser throws an
 * invalid-field error that names the field. A blank value (absent, null or whitespace-only text)
 * gives nullopt or the fallback, so the caller picks the default. Quantities and costs are capped
 * at kLargest before use.
 */
#include "server/inventory/StockFields.h"

#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/finance/ExchangeRates.h"

namespace tamarel::server::inventory {

namespace {

// Beyond any real stock or price, and far from overflowing a product of the two.
constexpr std::int64_t kLargest = 1'000'000'000'000;

bool isBlank(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull() || (value.isString() && value.toString().trimmed().isEmpty());
}

} // namespace

// With `positive`, zero is refused too. "2.5" reads as 2500 thousandths.
std::optional<Milli> quantityField(const QJsonObject &body, const char *field, bool positive)
{
    const auto value = body.value(QLatin1String(field));
    if (isBlank(value)) {
        return std::nullopt;
    }
    const auto quantity = money::readDecimal(value, money::kQuantityScale);
    if (!quantity.ok() || quantity.units > kLargest) {
        throw ApiError::invalidField(field, "must be a number with at most three decimals");
    }
    if (quantity.units < 0 || (positive && quantity.units == 0)) {
        throw ApiError::invalidField(field, positive ? "must be above 0" : "must be at least 0");
    }
    return quantity.units;
}

std::optional<money::Fils> unitCostField(const QJsonObject &body, const char *field)
{
    const auto value = body.value(QLatin1String(field));
    if (isBlank(value)) {
        return std::nullopt;
    }
    // Costs are read to six decimals at price scale and checked against kLargest before being
    // rescaled to fils.
    const auto cost = money::readDecimal(value, money::kPriceScale);
    if (!cost.ok() || cost.units > kLargest) {
        throw ApiError::invalidField(field, "must be an amount with at most six decimals");
    }
    if (cost.units < 0) {
        throw ApiError::invalidField(field, "must be at least 0");
    }
    return money::rescale(cost.units, money::kPriceScale, money::kFilsScale);
}

std::string dayField(const QJsonObject &body, const char *field, const std::string &fallback)
{
    const auto value = body.value(QLatin1String(field));
    if (isBlank(value)) {
        return fallback;
    }
    const auto text = ss(value.toString().trimmed());
    // Blank values return the fallback above; anything else must be a string in YYYY-MM-DD form,
    // so a number is refused.
    if (!value.isString() || !finance::isDay(text)) {
        throw ApiError::invalidField(field, "must be a date written YYYY-MM-DD");
    }
    return text;
}

std::string textField(const QJsonObject &body, const char *field)
{
    const auto value = body.value(QLatin1String(field));
    // Unlike the other parsers, whitespace-only text is accepted here and comes back as an empty
    // string after trimming.
    if (value.isUndefined() || value.isNull()) {
        return {};
    }
    if (!value.isString()) {
        throw ApiError::invalidField(field, "must be text");
    }
    return ss(value.toString().trimmed());
}

} // namespace tamarel::server::inventory
