/*
 * Completes a document body before it is saved, inside the caller's session. settle runs a fixed
 * order: the currency is normalised first, because exchangeRateOf compares the record's currency
 * with the base currency; then a sent rate is read and rewritten; then the party and the issuer
 * block are checked or filled in; and pricing comes last, so figures are computed from the settled
 * record. writeFigures then overwrites whatever figures the body carried.
 */
#include "server/documents/DocumentSettle.h"

#include "common/money/Currencies.h"
#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Json.h"
#include "server/finance/ExchangeRates.h"
#include "server/orgs/Organizations.h"
#include "server/store/Documents.h"

namespace tamarel::server::documents {

namespace {

// The party's kind as stored: customers for sales documents, vendors for purchases.
const char *partyKindOf(const DocumentKind &kind)
{
    // Only these two party fields map to a stored party kind; any other field gives nullptr.
    if (kind.partyField == "customerId") {
        return "customer";
    }
    if (kind.partyField == "vendorId") {
        return "vendor";
    }
    // nullptr makes settleParty skip the check entirely, even when the kind names a party field.
    return nullptr;
}

// An absent, null or string value passes the type check; a number, boolean, array or object is
// refused. Trimming and upper-casing come before the ISO check, so " aed " is stored as "AED".
void settleCurrency(const std::string &base, QJsonObject &record)
{
    const auto value = record.value("currency");
    if (!value.isUndefined() && !value.isNull() && !value.isString()) {
        throw ApiError::invalidField("currency", "must be a currency code such as AED");
    }
    const auto code = value.toString().trimmed().toUpper();
    // A blank code is not an error: the document falls back to the organization's base currency.
    if (code.isEmpty()) {
        record.insert("currency", qs(base));
        return;
    }
    if (!money::isCurrencyCode(code)) {
        throw ApiError::invalidField("currency", "is not an ISO 4217 currency code");
    }
    record.insert("currency", code);
}

// A missing or blank id skips the check, so this never makes a party required. A non-string id
// also reads as empty through toString and is skipped.
void settleParty(store::Session &session, const DocumentKind &kind, const Actor &actor, const QJsonObject &record)
{
    const auto *partyKind = partyKindOf(kind);
    const auto field = QString::fromStdString(kind.partyField);
    const auto id = record.value(field).toString().trimmed();
    if (!partyKind || id.isEmpty()) {
        return;
    }
    // Vendors are not kept by the service yet; a customer must be the organization's.
    if (std::string(partyKind) == "customer" && !store::findDocument(session, actor.orgId, partyKind, ss(id))) {
        throw ApiError(422, "The customer is not one of this organization's customers", kind.partyField);
    }
}

// Any other keys already in the block are kept; only name, address and trn are replaced. A value
// that is not an object becomes an empty block first, and a field the organization lacks is
// written as "".
void settleIssuer(store::Session &session, const DocumentKind &kind, const Actor &actor, QJsonObject &record)
{
    if (kind.issuerField.empty()) {
        return;
    }
    const auto organization = orgs::loadOrganization(session, actor.orgId).body;
    const auto field = QString::fromStdString(kind.issuerField);
    auto block = record.value(field).toObject();
    for (const auto *name : {"name", "address", "trn"}) {
        block.insert(QLatin1String(name), organization.value(QLatin1String(name)).toString());
    }
    record.insert(field, block);
}

} // namespace

// Reads the base currency in the given session, then delegates to the overload below.
std::int64_t exchangeRateOf(store::Session &session, const std::string &orgId, const QJsonObject &record, bool required)
{
    return exchangeRateOf(finance::baseCurrency(session, orgId), record, required);
}

std::int64_t exchangeRateOf(const std::string &base, const QJsonObject &record, bool required)
{
    const auto currency = ss(record.value("currency").toString());
    // A missing currency counts as the base currency. Either way the rate is exactly 1 at
    // kExchangeRateScale, which is 100,000,000 in hundred-millionths, and any sent exchangeRate is
    // ignored.
    if (currency.empty() || currency == base) {
        return money::rescale(1, 0, money::kExchangeRateScale);
    }
    const auto value = record.value("exchangeRate");
    const auto reading = money::readDecimal(value, money::kExchangeRateScale);
    // A boolean is refused even when readDecimal reads it. Negative values and values above
    // kLargestRate are also refused. Zero passes here, so only callers passing required refuse it.
    if (!reading.ok() || value.isBool() || reading.units < 0 || reading.units > finance::kLargestRate) {
        throw ApiError::invalidField("exchangeRate", "must be a number above 0 and up to 100,000, with at most 8 "
                                                     "decimal places");
    }
    // The message spells out the direction of the rate: for USD against AED, it is AED per 1 USD.
    if (required && reading.units == 0) {
        throw ApiError(422,
                       "A document in " + currency + " needs an exchange rate above zero (" + base + " per 1 " +
                           currency + ") before it can be issued",
                       "exchangeRate");
    }
    return reading.units;
}

PricedDocument settle(store::Session &session, const DocumentKind &kind, const Actor &actor, QJsonObject &record)
{
    const auto base = finance::baseCurrency(session, actor.orgId);
    settleCurrency(base, record);
    const auto rate = exchangeRateOf(base, record, false);
    // The rate is rewritten only when the body sent one, in canonical decimal form. A record
    // without the key does not gain exchangeRate: 0.
    if (record.contains("exchangeRate")) {
        record.insert("exchangeRate", money::decimalNumber(rate, money::kExchangeRateScale));
    }
    settleParty(session, kind, actor, record);
    settleIssuer(session, kind, actor, record);
    // Pricing sees the settled currency and issuer.
    auto priced = priceDocument(kind, record);
    writeFigures(kind, priced, record);
    return priced;
}

} // namespace tamarel::server::documents
