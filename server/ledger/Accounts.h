#pragma once

#include "common/money/Fils.h"
#include "server/ledger/Periods.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamarel::server::ledger {

// The account types in their order, and whether `subType` is one of `type`'s.
const std::vector<std::string> &accountTypes();
bool isSubTypeOf(std::string_view type, std::string_view subType);

// The six fields a client sends for an account; absent ones are nullopt.
struct AccountFields {
    std::optional<std::string> code;
    std::optional<std::string> name;
    std::optional<std::string> type;
    std::optional<std::string> subType;
    std::optional<std::string> description;
    std::optional<std::string> status;
};

// Reads and checks the fields of a body (400 naming the field): code, name and type
// are required to create; a sub-type belongs to the type; texts have length limits.
AccountFields readAccountFields(const QJsonObject &body, bool creating);

// One account as the client reads it; nullopt when the organization has no such id.
std::optional<QJsonObject> findAccount(store::Session &session, const std::string &orgId, const std::string &id);
// Every account of the organization, code order; `status` filters when given.
std::vector<QJsonObject> accountsOf(store::Session &session, const std::string &orgId,
                                    const std::optional<std::string> &status);
// Number of accounts per type.
std::map<std::string, int> countAccountsByType(store::Session &session, const std::string &orgId);

// A new account; a code the organization already uses is a 409. Cash and bank
// accounts (sub-type cash_bank) are its bank accounts. Returns the id.
std::string addAccount(store::Session &session, const std::string &orgId, const AccountFields &fields,
                       std::int64_t now);
// Changes the fields given. A system account keeps its code and type, and an account
// with postings its type (422); a code taken by another account is a 409.
void changeAccount(store::Session &session, const std::string &orgId, const std::string &id,
                   const AccountFields &fields);
// Removes an account without postings; system accounts and accounts with postings
// stay (422).
void removeAccount(store::Session &session, const std::string &orgId, const std::string &id);

// Whether any journal line names the account.
bool hasPostings(store::Session &session, const std::string &orgId, const std::string &accountId);

struct LedgerRow {
    std::string date;
    std::string entryNumber;
    std::string reference; // the entry's reference, else its number
    std::string description;
    std::string refType;
    money::Fils debit = 0;
    money::Fils credit = 0;
    money::Fils runningBalance = 0;
};

// An account's lines in date order with the balance running in the account's
// normal direction (debit minus credit for assets and expenses, credit minus debit
// for the others). With a start, the first row brings the balance of the days
// before it forward.
struct AccountLedger {
    money::Fils balance = 0;
    std::vector<LedgerRow> rows;
};
AccountLedger accountLedger(store::Session &session, const std::string &orgId, const std::string &accountId,
                            const std::optional<std::string> &start, const std::optional<std::string> &end);

} // namespace tamarel::server::ledger
