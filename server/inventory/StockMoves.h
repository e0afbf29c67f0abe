#pragma once

#include "server/store/Session.h"

#include <cstdint>
#include <map>
#include <string>

namespace tamarel::server::inventory {

// Quantities as the stock book keeps them: whole thousandths of a unit, so that
// sums are exact for kilograms and litres too.
using Milli = std::int64_t;
Milli toMilli(double quantity);
double fromMilli(Milli quantity);

// Stock on hand is the sum of an item's moves: opening stock, sales, returns ...
void recordMove(store::Session &session, const std::string &orgId, const std::string &itemId, Milli quantity,
                const std::string &refType, const std::string &refId, std::int64_t now);

// The mirror of every move of a document (refType, refId), recorded as `reversalRefType`.
void reverseMoves(store::Session &session, const std::string &orgId, const std::string &refType,
                  const std::string &refId, const std::string &reversalRefType, std::int64_t now);

Milli onHand(store::Session &session, const std::string &orgId, const std::string &itemId);
// Every item of the organization that has moves.
std::map<std::string, Milli> onHandByItem(store::Session &session, const std::string &orgId);

} // namespace tamarel::server::inventory
