#pragma once

#include "server/store/Session.h"

#include <QJsonObject>

#include <cstdint>
#include <string>

namespace tamarel::server::ledger {

// A journal entry a user writes. Every amount is read exactly in fils (no more
// than two decimals); the entry needs two lines or more, each on an account of the
// organization with either a debit or a credit above zero, and its debits must
// equal its credits to the fils. Refusals name the field: 400 for what cannot be
// read, 422 for an entry that does not balance. Returns the entry's id.
std::string postManualEntry(store::Session &session, const std::string &orgId, const QJsonObject &body,
                            const std::string &userId, std::int64_t now);

// The organization's opening balances as one entry (ref type "opening_balance"):
// `lines` [{accountId, debit, credit}] per account, `receivables` [{customerId,
// amount}] and `payables` [{vendorId, amount}] on the receivable and payable
// accounts with their party, and the difference on opening balance equity. Lines
// of zero are left out. Receivables and payables go through their parties, never
// as lines of those accounts. There is one such entry at a time: a second is a 409
// until the first is reversed. Returns the entry's id.
std::string postOpeningBalances(store::Session &session, const std::string &orgId, const QJsonObject &body,
                                const std::string &userId, std::int64_t now);

// Reverses the opening balances with a mirror entry of the same date, so that new
// ones can be entered; a 404 when there are none.
void reverseOpeningBalances(store::Session &session, const std::string &orgId, const std::string &userId,
                            std::int64_t now);

} // namespace tamarel::server::ledger
