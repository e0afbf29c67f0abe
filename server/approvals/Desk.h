#pragma once

#include "server/approvals/Engine.h"

#include <QJsonObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tamarel::server::approvals {

// What carries out a document type's requests once they are decided.
struct Runner {
    // Applies an approved request in the decider's transaction, as its requester
    // would have (a create takes its number now); returns the record made or
    // changed, or an empty object for a delete. 409 when the document changed
    // after an edit or delete was asked for.
    std::function<QJsonObject(store::Session &, const Request &, const Asker &decider)> apply;
    // What a rejected document approval does to the document, when anything (a
    // sales order becomes "rejected"); a rejected change is simply not made.
    std::function<void(store::Session &, const Request &, const Asker &decider)> reject{};
    std::string numberField{};
    std::vector<std::string> realtimeTypes{};
};

// The runners of the document types the service holds changes of, registered by
// the handler table beside their routes.
class Desk {
public:
    void add(const std::string &docType, Runner runner);
    // 422 for a type nothing here can carry out.
    const Runner &runnerFor(const std::string &docType) const;

private:
    std::map<std::string, Runner> runners_;
};

} // namespace tamarel::server::approvals
