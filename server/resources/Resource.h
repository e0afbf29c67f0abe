#pragma once

#include "server/approvals/Policies.h"

#include <QJsonObject>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tamarel::server::store {
class Session;
}

namespace tamarel::server::resources {

// A save about to be written: who makes it and what the record was before
// (nullptr for a create).
struct Change {
    store::Session &session;
    const std::string &orgId;
    const std::string &userId;
    std::int64_t now;
    const QJsonObject *before;
};

// A kind of business record served by the resource engine. One declaration in
// the handler table gives list, get, create, update and delete under
// /api/<path>; actions of the kind (/:id/approve ...) are routes beside it.
struct Resource {
    std::string path{};                   // "customers" → /api/customers and /api/customers/:id
    std::string kind{};                   // documents.kind, e.g. "customer"
    std::string module{};                 // permission module, e.g. "customers"
    std::string realtimeType{};           // sent to the organization after each change, e.g. "customers_updated"
    std::string numberKey{};              // numbering format key, e.g. "customer"; empty: no number
    std::string numberField{};            // field receiving the number, e.g. "customerCode"
    std::string ownerField = "createdBy"; // stamped from the token, never taken from a body
    std::string statusField = "status";
    std::string partyField{}; // e.g. "customerId": filtered through an indexed column
    std::string dateField{};  // e.g. "date": filtered through an indexed column
    // Texts every record has (a customer's name): a create without one, or a save
    // that blanks one, is refused naming the field.
    std::vector<std::string> requiredFields{};
    // Statuses the service alone decides (approval, payment ...): a body cannot set them.
    std::vector<std::string> serviceStatuses{};
    // Checks and settles the fields a create or update body sets, inside its
    // transaction (e.g. references to other stored things); throws ApiError to refuse.
    std::function<void(store::Session &, const std::string &orgId, QJsonObject &fields)> prepare{};
    // Completes the whole record (identity and number already stamped, an update
    // already merged) just before it is written, in the same transaction: the
    // service's own figures, and what a change of status books.
    std::function<void(const Change &, QJsonObject &record)> complete{};
    // What approval triggers test on a record about to be saved (amount in the base
    // currency, party); without it, the record's name.
    std::function<approvals::Facts(store::Session &, const std::string &orgId, const QJsonObject &record)>
        approvalFacts{};
};

} // namespace tamarel::server::resources
