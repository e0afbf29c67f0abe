/*
 * Defines the price-list resource and its two read endpoints. checkFields is the resource's
 * prepare hook on submitted fields, and settle its complete hook on the merged record. settle
 * fixes the currency, checks the rate, the markdown and the dates, and clears `isDefault` on the
 * other lists when this one is default. Pricing rebuilds a PriceRule from the stored record with
 * ruleOf. basePriceIn converts each item's selling price into the list currency, and adjustedPrice
 * applies the rule. A per-item override replaces the adjusted result.
 */
#include "server/inventory/PriceLists.h"

#include "common/money/Currencies.h"
#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/finance/ExchangeRates.h"
#include "server/inventory/ItemHandlers.h"
#include "server/inventory/StockFields.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Records.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Documents.h"

#include <QJsonArray>

#include <map>

namespace tamarel::server::inventory {

namespace {

constexpr const char *kKind = "price_list";
// Passed as the limit to listDocuments when reading all lists; kWholeCatalogue does the same for
// items.
constexpr std::int64_t kAllLists = 5000;
constexpr std::int64_t kWholeCatalogue = 1000000;
// 100% in the percentage scale of ten-thousandths of a percent: 100 × 10,000 = 1,000,000.
constexpr std::int64_t kHundredPercent = 100 * 10'000;

money::Fils amountOf(const QJsonValue &value, const std::string &field)
{
    const auto amount = money::readDecimal(value, money::kFilsScale);
    if (!amount.ok()) {
        // The error names the field path given, such as "items[2].price", so the client can point
        // at the bad override.
        throw ApiError::invalidField(field, "must be an amount with at most two decimals");
    }
    return amount.units;
}

PriceRule ruleOf(const QJsonObject &list)
{
    PriceRule rule;
    // Any adjustmentType other than "fixed", including an absent one, reads as a percentage.
    rule.percentage = list.value("adjustmentType").toString() != "fixed";
    const auto adjustment =
        money::readDecimal(list.value("adjustment"), rule.percentage ? money::kPercentScale : money::kFilsScale);
    if (!adjustment.ok()) {
        throw ApiError::invalidField("adjustment", rule.percentage ? "must be a percentage with at most four decimals"
                                                                   : "must be an amount with at most two decimals");
    }
    rule.adjustment = adjustment.units;
    const auto rate = money::readDecimal(list.value("exchangeRate"), money::kExchangeRateScale);
    // A rate of 0 passes here because it stands for the base currency; settle decides whether that
    // is allowed for the list's currency.
    if (!rate.ok() || rate.units < 0) {
        throw ApiError::invalidField("exchangeRate", "must be a rate above 0 with at most eight decimals");
    }
    rule.rate = rate.units;
    return rule;
}

void checkFields(store::Session &session, const std::string &orgId, QJsonObject &fields)
{
    // Only fields present in the submission are checked. A missing name is left for settle, which
    // requires it on new lists.
    if (fields.contains("name") && fields.value("name").toString().trimmed().isEmpty()) {
        throw ApiError(400, "Price list name is required", "name");
    }
    if (fields.contains("adjustmentType")) {
        const auto type = fields.value("adjustmentType").toString();
        if (type != "percentage" && type != "fixed") {
            throw ApiError::invalidField("adjustmentType", "must be \"percentage\" or \"fixed\"");
        }
    }
    for (const auto *day : {"validFrom", "validTo"}) {
        if (fields.contains(QLatin1String(day))) {
            // A blank date becomes "" through the fallback, clearing it; otherwise the trimmed
            // YYYY-MM-DD text is stored.
            fields.insert(QLatin1String(day), qs(dayField(fields, day, "")));
        }
    }
    QJsonArray overrides;
    const auto items = fields.value("items");
    if (!items.isUndefined() && !items.isArray()) {
        throw ApiError::invalidField("items", "must be a list of overrides");
    }
    // When `items` is absent, toArray gives an empty array and the loop does nothing.
    for (qsizetype index = 0; index < items.toArray().size(); ++index) {
        auto line = items.toArray().at(index).toObject();
        const auto at = "items[" + std::to_string(index) + "]";
        const auto itemId = ss(line.value("itemId").toString());
        if (!store::findDocument(session, orgId, "item", itemId)) {
            throw ApiError(422, "An override names an item that is not in the catalogue", at + ".itemId");
        }
        const auto price = amountOf(line.value("price"), at + ".price");
        if (price < 0) {
            throw ApiError::invalidField(at + ".price", "must be at least 0");
        }
        // The price is stored back in its canonical two-decimal form, so later reads by amountOf
        // see a clean amount.
        line.insert("price", money::decimalNumber(price, money::kFilsScale));
        overrides.append(line);
    }
    // Without `items` in the submission, no `items` field is added, so the overrides are not
    // replaced by an empty list.
    if (!items.isUndefined()) {
        fields.insert("items", overrides);
    }
}

// The whole list once merged: its rule readable, a rate for a foreign currency,
// and one default list.
void settle(const resources::Change &change, QJsonObject &record)
{
    // A record with no prior state is a new list: it needs a name and starts active.
    if (change.before == nullptr) {
        if (record.value("name").toString().trimmed().isEmpty()) {
            throw ApiError(400, "Price list name is required", "name");
        }
        record.insert("status", "active");
    }
    // Currency is trimmed and upper-cased before the code check; a blank one means the
    // organization's base currency.
    auto currency = record.value("currency").toString().trimmed().toUpper();
    const auto base = qs(finance::baseCurrency(change.session, change.orgId));
    if (currency.isEmpty()) {
        currency = base;
    }
    if (!money::isCurrencyCode(currency)) {
        throw ApiError::invalidField("currency", "must be an ISO 4217 currency code");
    }
    record.insert("currency", currency);
    auto rule = ruleOf(record);
    if (currency == base) {
        // A base-currency list keeps no rate, in line with the rule's meaning of 0.
        record.remove("exchangeRate");
    } else if (rule.rate == 0) {
        throw ApiError(422, "A price list in " + ss(currency) + " needs the exchange rate to " + ss(base),
                       "exchangeRate");
    }
    // The limit is exactly -100%, which prices items at 0. A markdown beyond it would be clamped
    // to 0 by adjustedPrice anyway, so it is refused instead.
    if (rule.percentage && rule.adjustment < -kHundredPercent) {
        throw ApiError(422, "A markdown cannot be more than 100%", "adjustment");
    }
    // YYYY-MM-DD strings sort as dates, so a plain string compare works; a list that starts and
    // ends on the same day passes.
    if (!record.value("validFrom").toString().isEmpty() && !record.value("validTo").toString().isEmpty() &&
        record.value("validTo").toString() < record.value("validFrom").toString()) {
        throw ApiError(422, "The list ends before it begins", "validTo");
    }
    if (!record.value("isDefault").toBool()) {
        return;
    }
    const auto id = ss(record.value("_id").toString());
    // Every other list still marked default is merged with `isDefault` false, so at most one
    // default remains among the lists read.
    for (const auto &other : store::listDocuments(change.session, change.orgId, kKind, {}, kAllLists)) {
        if (other.id != id && resources::recordOf(other).value("isDefault").toBool()) {
            resources::mergeRecord(change.session, *priceListResource(), change.orgId, change.userId, other.id,
                                   {{"isDefault", false}}, QJsonValue(), change.now);
        }
    }
}

} // namespace

money::Fils basePriceIn(const PriceRule &rule, money::Fils sellingPrice)
{
    // A zero rate means the list is in the base currency, and the selling price is used unchanged.
    if (rule.rate == 0) {
        return sellingPrice;
    }
    // The rate is base units per list unit in hundred-millionths, so the price is multiplied by
    // 10^8 and divided by the rate, rounded. For example, 36.70 (3670 fils) at 3.67 (367,000,000)
    // gives 3670 × 10^8 / 367,000,000 = 1000, i.e. 10.00. Wide keeps the product from overflowing.
    return money::divideRounded(money::Wide{sellingPrice} * money::powerOfTen(money::kExchangeRateScale), rule.rate);
}

money::Fils adjustedPrice(const PriceRule &rule, money::Fils basePrice)
{
    // A percentage scales by (1,000,000 + adjustment) / 1,000,000: +12.5% (125,000) on 1000 gives
    // 1125. A fixed adjustment adds cents directly.
    const auto price =
        rule.percentage
            ? money::divideRounded(money::Wide{basePrice} * (kHundredPercent + rule.adjustment), kHundredPercent)
            : basePrice + rule.adjustment;
    // A fixed markdown larger than the price, such as -5.00 on 3.00, would go negative, so the
    // result is clamped to 0.
    return std::max<money::Fils>(price, 0);
}

std::shared_ptr<const resources::Resource> priceListResource()
{
    // A function-local static, so the descriptor is built once and the same shared instance is
    // returned on each call.
    static const auto resource =
        std::make_shared<const resources::Resource>(resources::Resource{.path = "price-lists",
                                                                        .kind = kKind,
                                                                        .module = "price_lists",
                                                                        .realtimeType = "price_lists_updated",
                                                                        .prepare = checkFields,
                                                                        .complete = settle});
    return resource;
}

net::HttpResponse listPriceLists(net::Context &context)
{
    orgs::requireRight(context.membership(), "price_lists", orgs::Action::View);
    QJsonArray lists;
    context.read([&](store::Session &session) {
        for (const auto &list : store::listDocuments(session, context.orgId(), kKind, {}, kAllLists)) {
            lists.append(resources::recordOf(list));
        }
    });
    return net::ok(QJsonObject{{"priceLists", lists}});
}

net::HttpResponse priceListPrices(net::Context &context)
{
    orgs::requireRight(context.membership(), "price_lists", orgs::Action::View);
    QJsonArray prices;
    QString currency;
    context.read([&](store::Session &session) {
        const auto document = store::findDocument(session, context.orgId(), kKind, context.param("id"));
        if (!document) {
            throw ApiError::notFound("Price list not found");
        }
        const auto list = resources::recordOf(*document);
        const auto rule = ruleOf(list);
        currency = list.value("currency").toString();
        // emplace keeps the first override when two lines name the same item. A malformed stored
        // price throws from amountOf and fails the whole request.
        std::map<QString, money::Fils> overrides;
        for (const auto &line : list.value("items").toArray()) {
            overrides.emplace(line.toObject().value("itemId").toString(),
                              amountOf(line.toObject().value("price"), "price"));
        }
        for (const auto &item :
             store::listDocuments(session, context.orgId(), itemResource()->kind, {}, kWholeCatalogue)) {
            const auto record = resources::recordOf(item);
            const auto selling = money::readDecimal(record.value("selling_price"), money::kPriceScale);
            // An unreadable selling price counts as 0. Otherwise it is rescaled from price scale
            // to fils before conversion.
            const auto base = basePriceIn(
                rule, selling.ok() ? money::rescale(selling.units, money::kPriceScale, money::kFilsScale) : 0);
            const auto found = overrides.find(qs(item.id));
            // An override replaces the adjusted price, but basePrice is still reported so the
            // client can compare the two.
            const auto price = found != overrides.end() ? found->second : adjustedPrice(rule, base);
            prices.append(QJsonObject{{"itemId", qs(item.id)},
                                      {"itemName", record.value("name")},
                                      {"itemCode", record.value("item_code")},
                                      {"basePrice", money::decimalNumber(base, money::kFilsScale)},
                                      {"price", money::decimalNumber(price, money::kFilsScale)},
                                      {"overridden", found != overrides.end()}});
        }
    });
    return net::ok(QJsonObject{{"currency", currency}, {"prices", prices}});
}

} // namespace tamarel::server::inventory
