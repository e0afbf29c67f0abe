#pragma once

#include "server/documents/DocumentPricing.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <cstdint>
#include <string>

namespace tamarel::server::documents {

// Who changes a document, and when.
struct Actor {
    std::string orgId;
    std::string userId;
    std::int64_t now = 0;
};

// Completes a document for saving, inside the caller's transaction: the currency
// checked against ISO 4217 (the organization's base currency when empty), a
// sent exchange rate read exactly, the party checked to be one of the
// organization's, the seller's block of a sales document set to the
// organization's own name, address and TRN whatever the body said, and every
// figure recomputed and written onto the record. Returns the priced document.
PricedDocument settle(store::Session &session, const DocumentKind &kind, const Actor &actor, QJsonObject &record);

// The record's exchange rate to the base currency, in hundred-millionths: exactly
// 1 for the base currency; otherwise the rate the record carries, which must be
// above zero when `required` (a 422 naming `exchangeRate`), else 0 when missing.
std::int64_t exchangeRateOf(store::Session &session, const std::string &orgId, const QJsonObject &record,
                            bool required);
// The same against a base currency already read.
std::int64_t exchangeRateOf(const std::string &base, const QJsonObject &record, bool required);

} // namespace tamarel::server::documents
