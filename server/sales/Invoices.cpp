/*
 * Holds the invoice lifecycle rules: turning a request body into a record, pricing, dating and
 * filling it, issuing it with stock dispatch, sale booking and a public token, voiding it with a
 * journal reversal and stock return, and storing it. prepare fills the computed amounts, dates and
 * bill-to; insertInvoice numbers, stamps and stores a new record, issuing it first when its status
 * is "unpaid"; saveInvoice stores an edit only while the stored version still matches. Every
 * insert and save also upserts an invoice_amounts row in whole fils mirroring totals, payments and
 * whether the invoice counts toward receivables. Proforma invoices take their own number series
 * and are issued without any booking or stock movement.
 */
#include "server/sales/Invoices.h"

#include "common/money/Decimal.h"
#include "common/money/PaymentTerms.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/documents/DocumentRoutes.h"
#include "server/documents/Postings.h"
#include "server/finance/ExchangeRates.h"
#include "server/inventory/SaleStock.h"
#include "server/ledger/Journal.h"
#include "server/resources/Numbering.h"
#include "server/resources/Records.h"
#include "server/sales/CustomerDetails.h"

#include <QDate>

namespace tamarel::server::sales {

namespace {

using money::Fils;

// Sale postings and stock dispatch are filed under this ref type with the invoice id; voiding
// finds them again by the same pair, so both must use it.
constexpr const char *kBookedRef = "invoice";
// Reversals and returned stock from a void are filed under their own ref type, apart from the sale
// they undo.
constexpr const char *kVoidRef = "invoice_void";

std::string text(const QJsonObject &record, const char *field)
{
    return ss(record.value(QLatin1String(field)).toString());
}

bool isProforma(const QJsonObject &record)
{
    return record.value("type").toString() == "proforma";
}

void fillEmpty(QJsonObject &block, const char *field, const QString &value)
{
    // Only a field that is blank after trimming is filled, and only with a non-empty value, so
    // anything the user typed is kept.
    if (block.value(QLatin1String(field)).toString().trimmed().isEmpty() && !value.isEmpty()) {
        block.insert(QLatin1String(field), value);
    }
}

// The bill-to block takes what it leaves empty from the customer.
void fillBillTo(store::Session &session, const Actor &actor, QJsonObject &record)
{
    const auto customerId = text(record, "customerId");
    if (!customerId.empty()) {
        const auto customer = store::findDocument(session, actor.orgId, "customer", customerId);
        // A customerId naming no stored customer leaves the bill-to block as sent, without an
        // error.
        if (!customer) {
            return;
        }
        const auto fields = resources::recordOf(*customer);
        auto billTo = record.value("billTo").toObject();
        fillEmpty(billTo, "name", customerName(fields));
        fillEmpty(billTo, "address", customerAddress(fields));
        fillEmpty(billTo, "trn", customerTrn(fields));
        record.insert("billTo", billTo);
    }
}

void checkDate(const QJsonObject &record, const char *field)
{
    const auto value = record.value(QLatin1String(field));
    // Accepts absent, null, an empty string or a valid day; a number or any other type is refused.
    // Empty values are filled by fillDates.
    if (!value.isUndefined() && !value.isNull() &&
        !(value.isString() && (value.toString().isEmpty() || finance::isDay(ss(value.toString()))))) {
        throw ApiError::invalidField(field, "must be a date written YYYY-MM-DD");
    }
}

void fillDates(const Actor &actor, QJsonObject &record)
{
    checkDate(record, "issueDate");
    checkDate(record, "dueDate");
    if (text(record, "issueDate").empty()) {
        // A blank issue date becomes the day that finance::uaeDay gives for actor.now.
        record.insert("issueDate", qs(finance::uaeDay(actor.now)));
    }
    if (text(record, "dueDate").empty()) {
        const auto issued = QDate::fromString(record.value("issueDate").toString(), Qt::ISODate);
        const auto due = money::dueDateForTerms(issued, QStringView(record.value("paymentTerms").toString()));
        // The due date follows the payment terms from the issue date; when dueDateForTerms returns
        // nothing, the due date equals the issue date.
        record.insert("dueDate", (due ? *due : issued).toString(Qt::ISODate));
    }
}

// Amounts on the record are written from whole fils and read back exactly.
Fils filsOf(const QJsonValue &amount)
{
    return money::readDecimal(amount, money::kFilsScale).units;
}

void storeAmounts(store::Session &session, const std::string &orgId, const QJsonObject &record)
{
    const auto totals = record.value("totals").toObject();
    const auto status = text(record, "status");
    // Only issued, non-proforma invoices with unpaid or partial status count toward receivables;
    // drafts, voids, paid invoices and proformas do not.
    const bool inReceivables = !isProforma(record) && (status == "unpaid" || status == "partial");
    // Keyed on invoice_id, so the same statement serves a first insert and every later save;
    // org_id is never changed by the update branch.
    session.execute(
        "INSERT INTO invoice_amounts (invoice_id, org_id, customer_id, currency, subtotal_fils, discount_fils, "
        "tax_fils, grand_total_fils, amount_paid_fils, balance_due_fils, in_receivables) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (invoice_id) DO UPDATE SET "
        "customer_id = excluded.customer_id, currency = excluded.currency, subtotal_fils = excluded.subtotal_fils, "
        "discount_fils = excluded.discount_fils, tax_fils = excluded.tax_fils, "
        "grand_total_fils = excluded.grand_total_fils, amount_paid_fils = excluded.amount_paid_fils, "
        "balance_due_fils = excluded.balance_due_fils, in_receivables = excluded.in_receivables",
        {text(record, "_id"), orgId, text(record, "customerId"), text(record, "currency"),
         filsOf(totals.value("subtotal")), filsOf(totals.value("discountTotal")), filsOf(totals.value("taxTotal")),
         filsOf(totals.value("grandTotal")), filsOf(record.value("amountPaid")), filsOf(record.value("balanceDue")),
         std::int64_t{inReceivables ? 1 : 0}});
}

void moveStock(store::Session &session, const Actor &actor, const QJsonObject &record,
               const documents::PricedDocument &priced)
{
    std::vector<inventory::SaleLine> goods;
    for (std::size_t index = 0; index < priced.lines.size(); ++index) {
        const auto &line = priced.lines[index];
        // Charge lines and product lines without an item move no stock.
        if (line.charge || line.itemId.empty()) {
            continue;
        }
        if (!store::findDocument(session, actor.orgId, "item", line.itemId)) {
            throw ApiError(422, "Line " + std::to_string(index + 1) + " names an item that is not in the catalogue",
                           "lineItems");
        }
        goods.push_back({line.itemId, line.input.quantity});
    }
    const auto number = text(record, "invoiceNumber");
    inventory::StockActor stock{session, actor.orgId, actor.userId, actor.now};
    // Dispatch is filed under the invoice ref and id so that returnSale can bring the same goods
    // back on a void.
    inventory::dispatchForSale(stock,
                               {.refType = kBookedRef,
                                .refId = text(record, "_id"),
                                .reference = number,
                                .date = text(record, "issueDate"),
                                .description = "Cost of goods sold — invoice " + number,
                                .reason = "sale",
                                .partyName = ss(record.value("billTo").toObject().value("name").toString())},
                               goods);
}

} // namespace

const documents::DocumentKind &invoiceKind()
{
    return documents::documentKind("invoice");
}

const resources::Resource &invoiceResource()
{
    // Built once on first use and then shared by every caller.
    static const auto resource = documents::recordsOf(invoiceKind());
    return resource;
}

QJsonObject withoutServiceFields(const QJsonObject &body)
{
    auto fields = resources::withoutServiceFields(invoiceResource(), body);
    // Strips fields that only the service sets, so a client cannot supply totals, payments, a
    // token, void data, send data or conversion links.
    for (const auto *owned : {"totals", "amountPaid", "balanceDue", "publicToken", "voidReason", "voidedAt", "issuedAt",
                              "sentAt", "sentTo", "proformaConvertedTo", "proformaConvertedToNumber", "salesReturns"}) {
        fields.remove(QLatin1String(owned));
    }
    const auto status = fields.value("status").toString();
    // An empty status is allowed; insertInvoice then stores the invoice as a draft.
    if (!status.isEmpty() && status != "draft" && status != "unpaid") {
        throw ApiError(422, "An invoice is saved as a draft or issued as \"unpaid\"", "status");
    }
    const auto type = fields.value("type").toString();
    if (!type.isEmpty() && type != "invoice" && type != "proforma") {
        throw ApiError::invalidField("type", "must be \"invoice\" or \"proforma\"");
    }
    return fields;
}

void prepare(store::Session &session, const Actor &actor, QJsonObject &record)
{
    const auto priced = documents::settle(session, invoiceKind(), actor, record);
    // Preparing starts from no payments: the balance due is the full priced total, written as a
    // decimal at fils scale.
    record.insert("amountPaid", 0);
    record.insert("balanceDue", money::decimalNumber(priced.figures.total, money::kFilsScale));
    if (text(record, "type").empty()) {
        record.insert("type", "invoice");
    }
    fillDates(actor, record);
    fillBillTo(session, actor, record);
}

void issue(store::Session &session, const Actor &actor, QJsonObject &record)
{
    // Status and issuedAt are set even for a proforma, which then returns before any rate, stock
    // or booking.
    record.insert("status", "unpaid");
    record.insert("issuedAt", qs(isoTime(actor.now)));
    if (isProforma(record)) {
        return;
    }
    const auto rate = documents::exchangeRateOf(session, actor.orgId, record, true);
    const auto priced = documents::priceDocument(invoiceKind(), record);
    // Stock moves before the sale is booked, so an unknown catalogue item refuses the issue before
    // any journal entry is written in this call.
    moveStock(session, actor, record, priced);
    documents::bookSale(session, actor, invoiceKind(), record, priced, rate, kBookedRef);
    // An existing token is kept, so links already handed out survive issuing.
    if (text(record, "publicToken").empty()) {
        sharePublicly(record);
    }
}

void voidInvoice(store::Session &session, const Actor &actor, QJsonObject &record, const std::string &reason)
{
    const auto status = text(record, "status");
    if (status == "void") {
        throw ApiError::unprocessable("This invoice is already void");
    }
    // Only draft and unpaid invoices can be voided; partial, paid and any other status is refused.
    if (status != "draft" && status != "unpaid") {
        throw ApiError::unprocessable("An invoice with payments cannot be voided; reverse its payments first");
    }
    // Drafts and proformas were never booked, so only an issued invoice reverses its journal
    // entries and takes its goods back.
    if (status == "unpaid" && !isProforma(record)) {
        const auto id = text(record, "_id");
        const auto number = text(record, "invoiceNumber");
        ledger::JournalEntry reversal;
        reversal.date = finance::uaeDay(actor.now);
        reversal.refType = kVoidRef;
        reversal.refId = id;
        reversal.reference = number;
        reversal.description = "Void of invoice " + number + (reason.empty() ? "" : " — " + reason);
        reversal.createdBy = actor.userId;
        // Reverses the entries posted under the invoice ref for this id, dating the reversal on
        // the void day rather than the issue date.
        ledger::reverseEntries(session, actor.orgId, kBookedRef, id, reversal, actor.now);
        inventory::StockActor stock{session, actor.orgId, actor.userId, actor.now};
        inventory::returnSale(stock, kBookedRef, id,
                              {.refType = kVoidRef,
                               .refId = id,
                               .reference = number,
                               .date = reversal.date,
                               .description = "Goods back from void invoice " + number,
                               .reason = "return"});
    }
    record.insert("status", "void");
    record.insert("voidReason", qs(reason));
    record.insert("voidedAt", qs(isoTime(actor.now)));
    // A void owes nothing and drops its token, so the record no longer carries a public link.
    record.insert("balanceDue", 0);
    record.remove("publicToken");
}

void sharePublicly(QJsonObject &record)
{
    // Each call replaces any token already on the record.
    record.insert("publicToken", qs(randomToken()));
}

QJsonObject insertInvoice(store::Session &session, const Actor &actor, QJsonObject record)
{
    // A copy, so clearing numberKey below affects only this insert and not the shared resource.
    auto resource = invoiceResource();
    // Proformas draw from the "proforma" series, all others from the resource's key; drafts take a
    // number too.
    const auto number = resources::takeNumber(
        session, actor.orgId, isProforma(record) ? "proforma" : resource.numberKey, resource.kind, actor.now);
    record.insert("invoiceNumber", qs(number));
    // Cleared once the number is taken, so the resource passed to documentOf carries no number
    // key.
    resource.numberKey.clear();
    const auto id = randomId();
    record.insert("_id", qs(id));
    record.insert("id", qs(id));
    record.insert("version", 1);
    record.insert(qs(resource.ownerField), qs(actor.userId));
    record.insert("createdAt", qs(isoTime(actor.now)));
    record.insert("updatedAt", qs(isoTime(actor.now)));
    if (text(record, "status").empty()) {
        record.insert("status", "draft");
    }
    // Issuing happens before the insert, so the stored record already holds its status, issuedAt
    // and token.
    if (text(record, "status") == "unpaid") {
        issue(session, actor, record);
    }
    store::insertDocument(session, resources::documentOf(resource, actor.orgId, record, actor.now, actor.now));
    storeAmounts(session, actor.orgId, record);
    return record;
}

QJsonObject saveInvoice(store::Session &session, const Actor &actor, QJsonObject record, std::int64_t createdAt,
                        std::int64_t expectedVersion)
{
    // The new version is one above the version the caller read; store::updateDocument compares
    // against expectedVersion, so a concurrent save turns into a 409.
    record.insert("version", static_cast<double>(expectedVersion + 1));
    record.insert("updatedAt", qs(isoTime(actor.now)));
    const auto outcome = store::updateDocument(
        session, resources::documentOf(invoiceResource(), actor.orgId, record, createdAt, actor.now), expectedVersion);
    if (outcome == store::UpdateOutcome::Stale) {
        throw ApiError::conflict("This invoice was changed by someone else. Reload it and try again.");
    }
    if (outcome == store::UpdateOutcome::Missing) {
        throw ApiError::notFound("Invoice not found");
    }
    storeAmounts(session, actor.orgId, record);
    return record;
}

StoredInvoice loadInvoice(store::Session &session, const std::string &orgId, const std::string &id)
{
    const auto document = store::findDocument(session, orgId, invoiceResource().kind, id);
    if (!document) {
        throw ApiError::notFound("Invoice not found");
    }
    // The version and createdAt are returned so a later saveInvoice can check the version and keep
    // the creation time.
    return {resources::recordOf(*document), document->version, document->createdAt};
}

// Derives "overdue" for display only; nothing here stores it. YYYY-MM-DD text compares in date
// order, so a due date before today with a positive balance shows as overdue, while one due today
// does not.
QJsonObject shown(QJsonObject record, const std::string &today)
{
    const auto status = text(record, "status");
    const auto due = text(record, "dueDate");
    if ((status == "unpaid" || status == "partial") && !isProforma(record) && !due.empty() && due < today &&
        filsOf(record.value("balanceDue")) > 0) {
        record.insert("status", "overdue");
    }
    return record;
}

} // namespace tamarel::server::sales
