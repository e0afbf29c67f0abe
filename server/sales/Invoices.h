#pragma once

#include "common/money/Fils.h"
#include "server/documents/DocumentKind.h"
#include "server/documents/DocumentSettle.h"
#include "server/resources/Resource.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <cstdint>
#include <string>

namespace tamarel::server::sales {

// Invoices are documents of kind "invoice" whose money the service decides: lines
// and totals are recomputed from the raw line values, amounts are whole fils
// (kept exactly in invoice_amounts, shown in currency units), and only issuing,
// voiding and payments change the status. Every function here runs inside the
// caller's write transaction.
const resources::Resource &invoiceResource();
const documents::DocumentKind &invoiceKind();

using Actor = documents::Actor;

// A body without the fields only the service writes (identity, number, totals,
// paid and due amounts, links, statuses the service decides: 422).
QJsonObject withoutServiceFields(const QJsonObject &body);

// Completes a draft for saving: settled as every document is (currency, rate,
// customer, the organization as issuer, figures recomputed), the bill-to block
// (name, TRN) filled from the customer where empty, dates defaulted, nothing paid
// and the whole total due.
void prepare(store::Session &session, const Actor &actor, QJsonObject &record);

// Books a prepared invoice: 422 for a foreign currency without a rate above zero
// or a line naming an item outside the catalogue; then status "unpaid", the journal
// entry (receivable, revenue per line, output VAT per rate, in base-currency fils),
// stock moves for catalogue goods and a public link. A proforma is only marked "unpaid".
void issue(store::Session &session, const Actor &actor, QJsonObject &record);

// Voids a draft, or an issued invoice nothing was paid on, reversing its postings
// and stock moves; 422 otherwise.
void voidInvoice(store::Session &session, const Actor &actor, QJsonObject &record, const std::string &reason);

// A new public token (256 random bits), replacing any earlier one.
void sharePublicly(QJsonObject &record);

QJsonObject insertInvoice(store::Session &session, const Actor &actor, QJsonObject record);
// 409 when the stored version is no longer `expectedVersion`.
QJsonObject saveInvoice(store::Session &session, const Actor &actor, QJsonObject record, std::int64_t createdAt,
                        std::int64_t expectedVersion);
// The organization's invoice with `id`, else 404.
struct StoredInvoice {
    QJsonObject record;
    std::int64_t version;
    std::int64_t createdAt;
};
StoredInvoice loadInvoice(store::Session &session, const std::string &orgId, const std::string &id);

// The record as lists and detail views show it: an open invoice past its due date
// with a balance reads "overdue".
QJsonObject shown(QJsonObject record, const std::string &today);

} // namespace tamarel::server::sales
