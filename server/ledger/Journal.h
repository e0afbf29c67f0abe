#pragma once

#include "common/money/Fils.h"
#include "server/store/Session.h"

#include <string>
#include <vector>

namespace tamarel::server::ledger {

// One line of an entry, signed: a positive amount is a debit, a negative one a credit.
struct Posting {
    std::string accountId;
    money::Fils amount = 0;
    std::string description;
};

struct JournalEntry {
    std::string date; // YYYY-MM-DD
    std::string refType;
    std::string refId;
    std::string reference;
    std::string description;
    std::string createdBy;
    std::vector<Posting> postings;
};

// Writes a balanced entry inside the caller's transaction and returns its id. Lines
// of zero are left out; an entry whose lines do not sum to zero is a fault of the
// caller and throws std::logic_error.
std::string postEntry(store::Session &session, const std::string &orgId, const JournalEntry &entry, std::int64_t now);

// Posts the mirror image of every entry of a document not reversed yet, with
// `refType`, `reference` and `date` of the reversal; returns how many were reversed.
int reverseEntries(store::Session &session, const std::string &orgId, const std::string &originalRefType,
                   const std::string &refId, const JournalEntry &reversal, std::int64_t now);

} // namespace tamarel::server::ledger
