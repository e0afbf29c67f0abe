#include "server/sales/Invoices.h"

#include "common/money/PaymentTerms.h"
#include "common/money/Roundings.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/finance/ExchangeRates.h"
#include "server/inventory/StockMoves.h"
#include "server/ledger/ChartOfAccounts.h"
#include "server/ledger/Journal.h"
#include "server/resources/Numbering.h"
#include "server/resources/Records.h"
#include "server/sales/CustomerDetails.h"
#include "server/sales/InvoicePricing.h"

#include <QDate>
#include <QJsonDocument>

#include <cmath>
#include <map>

namespace tamarel::server::sales {

namespace {

using money::Fils;

constexpr const char *kBookedRef = "invoice";
constexpr const char *kVoidRef = "invoice_void";

std::string text(const QJsonObject &record, const char *field)
{
    return ss(record.value(QLatin1String(field)).toString());
}

bool isProforma(const QJsonObject &record)
{
    return record.value("type").toString() == "proforma";
}

QJsonObject organizationOf(store::Session &session, const std::string &orgId)
{
    const auto rows = session.query("SELECT name, body FROM organizations WHERE id = ?", {orgId});
    if (rows.empty()) {
        return {};
    }
    auto organization = QJsonDocument::fromJson(QByteArray::fromStdString(rows.front().text(1))).object();
    organization.insert("name", qs(rows.front().text(0)));
    return organization;
}

void fillEmpty(QJsonObject &block, const char *field, const QString &value)
{
    if (block.value(QLatin1String(field)).toString().trimmed().isEmpty() && !value.isEmpty()) {
        block.insert(QLatin1String(field), value);
    }
}

void fillParties(store::Session &session, const Actor &actor, QJsonObject &record)
{
    const auto customerId = text(record, "customerId");
    if (!customerId.empty()) {
        const auto customer = store::findDocument(session, actor.orgId, "customer", customerId);
        if (!customer) {
            throw ApiError(422, "The customer is not one of this organization's customers", "customerId");
        }
        const auto fields = resources::recordOf(*customer);
        auto billTo = record.value("billTo").toObject();
        fillEmpty(billTo, "name", customerName(fields));
        fillEmpty(billTo, "address", customerAddress(fields));
        fillEmpty(billTo, "trn", customerTrn(fields));
        record.insert("billTo", billTo);
    }
    // A tax invoice names its issuer; an empty company block takes the organization's.
    auto from = record.value("from").toObject();
    if (from.value("name").toString().trimmed().isEmpty()) {
        const auto organization = organizationOf(session, actor.orgId);
        fillEmpty(from, "name", organization.value("name").toString());
        fillEmpty(from, "address", organization.value("address").toString());
        fillEmpty(from, "trn", organization.value("trn").toString());
        record.insert("from", from);
    }
}

void checkDate(const QJsonObject &record, const char *field)
{
    const auto value = record.value(QLatin1String(field));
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
        record.insert("issueDate", qs(finance::uaeDay(actor.now)));
    }
    if (text(record, "dueDate").empty()) {
        const auto issued = QDate::fromString(record.value("issueDate").toString(), Qt::ISODate);
        const auto due = money::dueDateForTerms(issued, QStringView(record.value("paymentTerms").toString()));
        record.insert("dueDate", (due ? *due : issued).toString(Qt::ISODate));
    }
}

Fils filsOf(const QJsonValue &amount)
{
    return money::toFils(amount.toDouble());
}

void storeAmounts(store::Session &session, const std::string &orgId, const QJsonObject &record)
{
    const auto totals = record.value("totals").toObject();
    const auto status = text(record, "status");
    const bool inReceivables = !isProforma(record) && (status == "unpaid" || status == "partial");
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

double bookingRate(store::Session &session, const Actor &actor, QJsonObject &record)
{
    const auto base = finance::baseCurrency(session, actor.orgId);
    const auto currency = text(record, "currency");
    if (currency == base) {
        return 1.0;
    }
    const auto sent = record.value("exchangeRate");
    const double rate = money::jsonNumberOrZero(sent);
    if (!(rate > 0) || !std::isfinite(rate)) {
        throw ApiError(422,
                       "An invoice in " + currency + " needs an exchange rate above zero (" + base + " per 1 " +
                           currency + ") before it can be issued",
                       "exchangeRate");
    }
    record.insert("exchangeRate", rate);
    return rate;
}

void book(store::Session &session, const Actor &actor, const QJsonObject &record, const PricedInvoice &priced,
          double rate)
{
    const auto id = text(record, "_id");
    const auto number = text(record, "invoiceNumber");
    ledger::JournalEntry entry{text(record, "issueDate"),
                               kBookedRef,
                               id,
                               number,
                               "Invoice " + number + " — " +
                                   ss(record.value("billTo").toObject().value("name").toString()),
                               actor.userId,
                               {}};
    Fils receivable = 0;
    std::map<double, Fils> vatByRate;
    for (std::size_t index = 0; index < priced.lines.size(); ++index) {
        const auto &line = priced.lines[index];
        const auto net = inBase(line.net(), rate);
        const auto key = line.charge ? ledger::accounts::kOtherIncome : ledger::accounts::kSales;
        const auto desc = priced.lineItems[static_cast<qsizetype>(index)].toObject().value("desc").toString();
        entry.postings.push_back({ledger::systemAccountId(session, actor.orgId, key, actor.now), -net, ss(desc)});
        receivable += net;
        vatByRate[line.taxRate] += line.tax;
    }
    for (const auto &[taxRate, tax] : vatByRate) {
        const auto vat = inBase(tax, rate);
        entry.postings.push_back(
            {ledger::systemAccountId(session, actor.orgId, ledger::outputVatKey(taxRate), actor.now), -vat,
             "Output VAT @ " + ss(QString::number(taxRate)) + "%"});
        receivable += vat;
    }
    entry.postings.insert(entry.postings.begin(),
                          {ledger::systemAccountId(session, actor.orgId, ledger::accounts::kReceivable, actor.now),
                           receivable, "Invoice " + number});
    ledger::postEntry(session, actor.orgId, entry, actor.now);
}

void moveStock(store::Session &session, const Actor &actor, const QJsonObject &record, const PricedInvoice &priced)
{
    const auto id = text(record, "_id");
    for (std::size_t index = 0; index < priced.lines.size(); ++index) {
        const auto &line = priced.lines[index];
        if (line.charge || line.stockId.empty()) {
            continue;
        }
        const auto item = store::findDocument(session, actor.orgId, "item", line.stockId);
        if (!item) {
            throw ApiError(422, "Line " + std::to_string(index + 1) + " names an item that is not in the catalogue",
                           "lineItems");
        }
        if (resources::recordOf(*item).value("type").toString() != "service") {
            inventory::recordMove(session, actor.orgId, line.stockId, -inventory::toMilli(line.quantity), kBookedRef,
                                  id, actor.now);
        }
    }
}

} // namespace

const resources::Resource &invoiceResource()
{
    static const resources::Resource resource{.path = "invoices",
                                              .kind = "invoice",
                                              .module = "invoices",
                                              .realtimeType = "invoices_updated",
                                              .numberKey = "invoice",
                                              .numberField = "invoiceNumber",
                                              .partyField = "customerId",
                                              .dateField = "issueDate",
                                              .serviceStatuses = {"partial", "paid", "overdue", "void", "sent"}};
    return resource;
}

QJsonObject withoutServiceFields(const QJsonObject &body)
{
    auto fields = resources::withoutServiceFields(invoiceResource(), body);
    for (const auto *owned : {"totals", "amountPaid", "balanceDue", "publicToken", "voidReason", "voidedAt", "issuedAt",
                              "sentAt", "sentTo", "proformaConvertedTo", "proformaConvertedToNumber", "salesReturns"}) {
        fields.remove(QLatin1String(owned));
    }
    const auto status = fields.value("status").toString();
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
    const auto priced = priceInvoice(record.value("lineItems"));
    record.insert("lineItems", priced.lineItems);
    record.insert("totals", priced.totals());
    record.insert("amountPaid", 0);
    record.insert("balanceDue", money::fromFils(priced.grandTotal));
    if (text(record, "type").empty()) {
        record.insert("type", "invoice");
    }
    const auto currency = record.value("currency").toString().trimmed().toUpper();
    record.insert("currency", currency.isEmpty() ? qs(finance::baseCurrency(session, actor.orgId)) : currency);
    fillDates(actor, record);
    fillParties(session, actor, record);
}

void issue(store::Session &session, const Actor &actor, QJsonObject &record)
{
    record.insert("status", "unpaid");
    record.insert("issuedAt", qs(isoTime(actor.now)));
    if (isProforma(record)) {
        return;
    }
    const double rate = bookingRate(session, actor, record);
    const auto priced = priceInvoice(record.value("lineItems"));
    moveStock(session, actor, record, priced);
    book(session, actor, record, priced, rate);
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
    if (status != "draft" && status != "unpaid") {
        throw ApiError::unprocessable("An invoice with payments cannot be voided; reverse its payments first");
    }
    if (status == "unpaid" && !isProforma(record)) {
        const auto id = text(record, "_id");
        const auto number = text(record, "invoiceNumber");
        ledger::reverseEntries(session, actor.orgId, kBookedRef, id,
                               {finance::uaeDay(actor.now),
                                kVoidRef,
                                id,
                                number,
                                "Void of invoice " + number + (reason.empty() ? "" : " — " + reason),
                                actor.userId,
                                {}},
                               actor.now);
        inventory::reverseMoves(session, actor.orgId, kBookedRef, id, kVoidRef, actor.now);
    }
    record.insert("status", "void");
    record.insert("voidReason", qs(reason));
    record.insert("voidedAt", qs(isoTime(actor.now)));
    record.insert("balanceDue", 0);
    record.remove("publicToken");
}

void sharePublicly(QJsonObject &record)
{
    record.insert("publicToken", qs(randomToken()));
}

QJsonObject insertInvoice(store::Session &session, const Actor &actor, QJsonObject record)
{
    auto resource = invoiceResource();
    auto number = resources::takeNumber(session, actor.orgId, resource.numberKey, resource.kind, actor.now);
    if (isProforma(record) && number.starts_with("INV")) {
        number.replace(0, 3, "PRO");
    }
    record.insert("invoiceNumber", qs(number));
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
    return {resources::recordOf(*document), document->version, document->createdAt};
}

QJsonObject shown(QJsonObject record, const std::string &today)
{
    const auto status = text(record, "status");
    const auto due = text(record, "dueDate");
    if ((status == "unpaid" || status == "partial") && !isProforma(record) && !due.empty() && due < today &&
        record.value("balanceDue").toDouble() > 0) {
        record.insert("status", "overdue");
    }
    return record;
}

Fils inBase(Fils amount, double rate)
{
    return rate == 1.0 ? amount : money::toFils(money::fromFils(amount) * rate);
}

} // namespace tamarel::server::sales
