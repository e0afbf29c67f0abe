#include "server/sales/InvoiceHandlers.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Json.h"
#include "server/finance/ExchangeRates.h"
#include "server/mail/Mailer.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Records.h"
#include "server/resources/ResourceHandlers.h"
#include "server/sales/InvoiceMail.h"
#include "server/sales/Invoices.h"
#include "server/store/Database.h"

#include <QJsonArray>

namespace tamarel::server::sales {

namespace {

using orgs::Action;

// The register loads whole; the engine's ceiling still holds.
constexpr std::int64_t kWholeRegister = 5000;

Actor actorOf(const net::Context &context)
{
    return {context.orgId(), context.user().userId, context.services().clock.nowMs()};
}

std::string today(const net::Context &context)
{
    return finance::uaeDay(context.services().clock.nowMs());
}

std::string text(const QJsonObject &record, const char *field)
{
    return ss(record.value(QLatin1String(field)).toString());
}

// A role limited to its own invoices reaches no one else's.
void requireOn(const net::Context &context, Action action, const QJsonObject &record)
{
    orgs::requireRight(context.membership(), "invoices", action,
                       orgs::RecordOwnership{context.user().userId, text(record, "createdBy")});
}

// Issuing and voiding also move stock and post to the ledger.
void announce(net::Context &context, bool booked)
{
    auto &hub = context.services().hub;
    hub.publish(context.orgId(), "invoices_updated");
    if (booked) {
        hub.publish(context.orgId(), "journal_entries_updated");
        hub.publish(context.orgId(), "stocks_updated");
    }
}

// Loads the invoice, applies `change` and saves it, all in one transaction.
template <class Change> QJsonObject changeInvoice(net::Context &context, Action action, Change &&change)
{
    const auto actor = actorOf(context);
    return context.services().db.write([&](store::Session &session) {
        auto stored = loadInvoice(session, actor.orgId, context.param("id"));
        requireOn(context, action, stored.record);
        change(session, actor, stored.record);
        return saveInvoice(session, actor, stored.record, stored.createdAt, stored.version);
    });
}

void requireDraft(const QJsonObject &record, const char *what)
{
    if (text(record, "status") != "draft") {
        throw ApiError::unprocessable(std::string("Only a draft invoice can be ") + what);
    }
}

std::string recipientOf(store::Session &session, const Actor &actor, const QJsonObject &record,
                        const std::optional<std::string> &toEmail)
{
    auto recipient = toEmail.value_or("");
    const auto customerId = text(record, "customerId");
    if (recipient.empty() && !customerId.empty()) {
        if (const auto customer = store::findDocument(session, actor.orgId, "customer", customerId)) {
            recipient = ss(resources::recordOf(*customer).value("customerEmail").toString().trimmed());
        }
    }
    if (recipient.empty()) {
        throw ApiError(422, "There is no e-mail address to send to", "toEmail");
    }
    if (!isMailAddress(recipient)) {
        throw ApiError::invalidField("toEmail", "is not an e-mail address");
    }
    return recipient;
}

} // namespace

net::HttpResponse listInvoices(net::Context &context)
{
    const auto &member = context.membership();
    orgs::requireRight(member, "invoices", Action::View);
    const auto limit = resources::limitOf(context, kWholeRegister);
    // The status asked for is the one shown: "overdue" is an open invoice past its due date.
    std::optional<std::string> status;
    std::vector<std::pair<std::string, std::string>> fieldQuery;
    for (const auto &item : context.queryItems()) {
        if (item.first == "status") {
            status = item.second;
        } else {
            fieldQuery.push_back(item);
        }
    }
    auto filters = resources::filtersOf(invoiceResource(), fieldQuery);
    if (orgs::seesOwnRecordsOnly(member, "invoices")) {
        filters.push_back({store::DocumentColumn::Owner, "createdBy", context.user().userId});
    }
    const auto documents = context.services().db.read([&](store::Session &session) {
        return store::listDocuments(session, context.orgId(), invoiceResource().kind, filters,
                                    status ? kWholeRegister : limit);
    });
    const auto day = today(context);
    QJsonArray invoices;
    for (const auto &document : documents) {
        auto record = shown(resources::recordOf(document), day);
        if (status && text(record, "status") != *status) {
            continue;
        }
        if (invoices.size() == limit) {
            break;
        }
        invoices.append(record);
    }
    return net::ok(QJsonObject{{"invoices", invoices}, {"total", invoices.size()}});
}

net::HttpResponse getInvoice(net::Context &context)
{
    orgs::requireRight(context.membership(), "invoices", Action::View);
    const auto stored = context.services().db.read(
        [&](store::Session &session) { return loadInvoice(session, context.orgId(), context.param("id")); });
    requireOn(context, Action::View, stored.record);
    return net::ok(shown(stored.record, today(context)));
}

net::HttpResponse createInvoice(net::Context &context)
{
    orgs::requireRight(context.membership(), "invoices", Action::Add);
    auto fields = withoutServiceFields(context.body());
    const auto actor = actorOf(context);
    const auto record = context.services().db.write([&](store::Session &session) {
        auto draft = fields;
        prepare(session, actor, draft);
        return insertInvoice(session, actor, draft);
    });
    const bool issued = text(record, "status") == "unpaid";
    announce(context, issued);
    return net::created(shown(record, today(context)), issued ? "Invoice issued" : "Draft saved");
}

net::HttpResponse updateInvoice(net::Context &context)
{
    orgs::requireRight(context.membership(), "invoices", Action::Edit);
    const auto sentVersion = resources::versionOf(context.body());
    const auto changes = withoutServiceFields(context.body());
    const auto actor = actorOf(context);
    const auto record = context.services().db.write([&](store::Session &session) {
        auto stored = loadInvoice(session, actor.orgId, context.param("id"));
        requireOn(context, Action::Edit, stored.record);
        requireDraft(stored.record, "edited");
        auto merged = stored.record;
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            merged.insert(it.key(), it.value());
        }
        prepare(session, actor, merged);
        if (text(merged, "status") == "unpaid") {
            issue(session, actor, merged);
        }
        const auto expected =
            sentVersion.isDouble() ? static_cast<std::int64_t>(sentVersion.toDouble()) : stored.version;
        return saveInvoice(session, actor, merged, stored.createdAt, expected);
    });
    const bool issued = text(record, "status") == "unpaid";
    announce(context, issued);
    return net::ok(shown(record, today(context)), issued ? "Invoice issued" : "Draft saved");
}

net::HttpResponse changeInvoiceStatus(net::Context &context)
{
    const auto status = optionalString(context.body(), "status").value_or("");
    if (status == "void") {
        return voidInvoice(context);
    }
    if (status != "unpaid") {
        throw ApiError(422,
                       status == "draft" ? "An issued invoice cannot go back to draft"
                                         : "The status \"" + status + "\" is set by the service",
                       "status");
    }
    const auto record =
        changeInvoice(context, Action::Edit, [](store::Session &session, const Actor &actor, QJsonObject &invoice) {
            requireDraft(invoice, "issued");
            prepare(session, actor, invoice);
            issue(session, actor, invoice);
        });
    announce(context, true);
    return net::ok(shown(record, today(context)), "Invoice issued");
}

net::HttpResponse voidInvoice(net::Context &context)
{
    const auto reason = optionalString(context.body(), "reason").value_or("");
    const auto record = changeInvoice(context, Action::Edit,
                                      [&reason](store::Session &session, const Actor &actor, QJsonObject &invoice) {
                                          sales::voidInvoice(session, actor, invoice, reason);
                                      });
    announce(context, true);
    return net::ok(record, "Invoice voided");
}

net::HttpResponse finalizeProforma(net::Context &context)
{
    orgs::requireRight(context.membership(), "invoices", Action::Add);
    const auto actor = actorOf(context);
    const auto invoice = context.services().db.write([&](store::Session &session) {
        auto proforma = loadInvoice(session, actor.orgId, context.param("id"));
        requireOn(context, Action::Edit, proforma.record);
        if (text(proforma.record, "type") != "proforma") {
            throw ApiError::unprocessable("Only a proforma invoice can be finalized");
        }
        if (!text(proforma.record, "proformaConvertedTo").empty()) {
            throw ApiError::unprocessable("This proforma was already finalized");
        }
        if (text(proforma.record, "status") == "void") {
            throw ApiError::unprocessable("A void proforma cannot be finalized");
        }
        auto fresh = withoutServiceFields(proforma.record);
        fresh.insert("type", "invoice");
        fresh.insert("status", "unpaid");
        prepare(session, actor, fresh);
        auto created = insertInvoice(session, actor, fresh);
        proforma.record.insert("proformaConvertedTo", created.value("_id"));
        proforma.record.insert("proformaConvertedToNumber", created.value("invoiceNumber"));
        saveInvoice(session, actor, proforma.record, proforma.createdAt, proforma.version);
        return created;
    });
    announce(context, true);
    const auto number = text(invoice, "invoiceNumber");
    return net::created(shown(invoice, today(context)), number + " created — proforma finalized");
}

net::HttpResponse sendInvoice(net::Context &context)
{
    const auto toEmail = optionalString(context.body(), "toEmail");
    std::string recipient;
    bool issued = false;
    const auto record =
        changeInvoice(context, Action::Edit, [&](store::Session &session, const Actor &actor, QJsonObject &invoice) {
            const auto status = text(invoice, "status");
            if (status == "void") {
                throw ApiError::unprocessable("A void invoice cannot be sent");
            }
            recipient = recipientOf(session, actor, invoice, toEmail);
            // What reaches the customer is issued: a draft sent is booked first.
            if (status == "draft") {
                prepare(session, actor, invoice);
                issue(session, actor, invoice);
                issued = true;
            }
            if (text(invoice, "publicToken").empty()) {
                sharePublicly(invoice);
            }
            invoice.insert("sentAt", qs(isoTime(actor.now)));
            invoice.insert("sentTo", qs(recipient));
        });
    context.services().mailer.send(
        invoiceMail(InvoiceMailKind::Invoice, record, recipient, context.services().config.publicViewerUrl));
    announce(context, issued);
    return net::ok(shown(record, today(context)), "Invoice sent successfully");
}

net::HttpResponse sendReminder(net::Context &context)
{
    const auto toEmail = optionalString(context.body(), "toEmail");
    const auto actor = actorOf(context);
    std::string recipient;
    const auto record = context.services().db.read([&](store::Session &session) {
        auto stored = loadInvoice(session, actor.orgId, context.param("id"));
        requireOn(context, Action::Edit, stored.record);
        const auto status = text(stored.record, "status");
        if (text(stored.record, "type") == "proforma" || (status != "unpaid" && status != "partial")) {
            throw ApiError::unprocessable("Only an issued invoice with a balance due can be reminded");
        }
        recipient = recipientOf(session, actor, stored.record, toEmail);
        return stored.record;
    });
    context.services().mailer.send(
        invoiceMail(InvoiceMailKind::Reminder, record, recipient, context.services().config.publicViewerUrl));
    return net::ok(QJsonObject{{"_id", record.value("_id")}, {"sentTo", qs(recipient)}}, "Payment reminder sent");
}

net::HttpResponse invoiceHistory(net::Context &context)
{
    orgs::requireRight(context.membership(), "invoices", Action::View);
    const auto stored = context.services().db.read(
        [&](store::Session &session) { return loadInvoice(session, context.orgId(), context.param("id")); });
    const auto &record = stored.record;
    requireOn(context, Action::View, record);
    // The milestones the service stamps on the record, in the order they happen.
    const std::pair<const char *, std::string> milestones[] = {
        {"createdAt", "Created"},
        {"issuedAt", "Issued"},
        {"sentAt", "Sent to " + text(record, "sentTo")},
        {"voidedAt", "Voided"},
    };
    QJsonArray entries;
    for (const auto &[field, action] : milestones) {
        if (!text(record, field).empty()) {
            entries.append(
                QJsonObject{{"action", qs(action)},
                            {"timestamp", record.value(QLatin1String(field))},
                            {"user", record.value("createdBy")},
                            {"note", std::string(field) == "voidedAt" ? record.value("voidReason") : QJsonValue("")}});
        }
    }
    return net::ok(entries);
}

net::HttpResponse shareInvoice(net::Context &context)
{
    const auto record = changeInvoice(context, Action::Edit, [](store::Session &, const Actor &, QJsonObject &invoice) {
        const auto status = text(invoice, "status");
        if (status == "draft" || status == "void") {
            throw ApiError::unprocessable("Only an issued invoice can be shared");
        }
        sharePublicly(invoice);
    });
    announce(context, false);
    const auto token = record.value("publicToken").toString();
    return net::ok(QJsonObject{{"publicToken", token},
                               {"url", qs(context.services().config.publicViewerUrl) + "/invoice/public/" + token}},
                   "Public link created");
}

net::HttpResponse revokeInvoiceLink(net::Context &context)
{
    changeInvoice(context, Action::Edit,
                  [](store::Session &, const Actor &, QJsonObject &invoice) { invoice.remove("publicToken"); });
    announce(context, false);
    return net::ok(QJsonObject{{"_id", qs(context.param("id"))}}, "Public link revoked");
}

} // namespace tamarel::server::sales
