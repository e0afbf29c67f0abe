#pragma once

#include "common/money/Fils.h"
#include "server/store/Session.h"

#include <optional>
#include <string>
#include <vector>

namespace tamarel::server::ledger {

// What a journal line records of the tax on the supply it comes from. A taxable
// document line posts two tagged lines: its net amount (role "net") and its VAT
// (role "vat"), both with the same box, so the return sums lines by box and role.
struct TaxFacts {
    std::string treatment; // standard, zero_rated, exempt, out_of_scope, reverse_charge, import
    std::string rate;      // percent, exact decimal text ("5", "0")
    std::string box;       // VAT 201 box: 1a…1g, 2, 3, 4, 5, 6, 7, 9, 10
    std::string role;      // "net" or "vat"
    std::string emirate;
    std::string counterpartyTrn;
    std::string counterpartyCountry;
    int sourceLine = -1; // index of the document line, -1 when none
};

// One line of an entry, signed: a positive amount is a debit, a negative one a credit.
struct Posting {
    std::string accountId;
    money::Fils amount = 0;
    std::string description;
    std::string partyId; // customer or vendor of a receivable, payable or advance line
    std::optional<TaxFacts> tax;
};

struct JournalEntry {
    std::string date; // YYYY-MM-DD
    std::string refType;
    std::string refId;
    std::string reference;
    std::string description;
    std::string createdBy;
    std::vector<Posting> postings;
    std::string currency;           // the document's currency; empty for the base currency
    std::string exchangeRate = "1"; // exact decimal text: base units per unit of `currency`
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
