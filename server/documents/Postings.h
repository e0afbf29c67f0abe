#pragma once

#include "server/documents/DocumentSettle.h"
#include "server/ledger/Journal.h"

#include <string>

namespace tamarel::server::documents {

// VAT 201 boxes of standard-rated sales, by emirate of supply: 1a Abu Dhabi …
// 1g Fujairah. An unknown or missing emirate is Dubai's (1b).
std::string salesBox(const QString &emirate);

// Books an issued sales invoice in base-currency fils at `exchangeRate`:
// receivable at the converted grand total (with the customer as party), revenue
// per line (charge lines to other income) and output VAT per treatment and rate,
// each tagged with its tax facts; a conversion difference goes to the rounding
// account, so the entry balances exactly. Returns the entry id.
std::string bookSale(store::Session &session, const Actor &actor, const DocumentKind &kind, const QJsonObject &record,
                     const PricedDocument &priced, std::int64_t exchangeRate, const std::string &refType);

// Books an open bill: the expense account (the bill's `expenseAccountId` when it
// is one of the organization's, else cost of goods sold) at the net, freight,
// shipping and adjustment, recoverable input VAT per rate, payables at the grand
// total (with the vendor as party); under the reverse charge also 5 % of the net
// as reverse-charge input and output VAT (boxes 10 and 3, or 6 for imports).
std::string bookPurchase(store::Session &session, const Actor &actor, const DocumentKind &kind,
                         const QJsonObject &record, const PricedDocument &priced, std::int64_t exchangeRate,
                         const std::string &refType);

} // namespace tamarel::server::documents
