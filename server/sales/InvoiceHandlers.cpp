/*
 * Handles the invoice endpoints: listing and reading, create and update through approval holds,
 * issuing, voiding, finalizing proformas, e-mailing invoices and reminders, retrying mail,
 * history, and public links, plus the runner that applies approved creates and updates. Most
 * changes go through changeInvoice, which loads, checks ownership, changes and saves in one write
 * transaction. The handler then publishes realtime topics through announce. Mail is queued in the
 * same transaction and dispatched after it returns. The outbox state is then read back, so the
 * reply says whether the mail was sent or is still waiting.
 */
#include "server/sales/InvoiceHandlers.h"

#include "server/approvals/Engine.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Json.h"
#include "server/core/PublicLink.h"
#include "server/documents/DocumentRoutes.h"
#include "server/finance/ExchangeRates.h"
#include "server/mail/MailOutbox.h"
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
#include <QVariant>

#include <algorithm>

namespace tamarel::server::sales {

namespace {

using orgs::Action;

// The register loads whole; the engine's ceiling still holds.
constexpr std::int64_t kWholeRegister = 5000;

Actor actorOf(const net::Context &context)
{
    // One clock reading per request, so every stamp a change makes carries the same time.
    return {context.orgId(), context.user().userId, context.services().clock.nowMs()};
}

std::string today(const net::Context &context)
{
    // The day that shown() compares due dates against, for example to label an open invoice
    // overdue.
    return finance::uaeDay(context.services().clock.nowMs());
}

std::string text(const QJsonObject &record, const char *field)
{
    // A missing or non-string field reads as an empty string.
    return ss(record.value(QLatin1String(field)).toString());
}

// A role limited to its own invoices reaches no one else's.
void requireOn(const net::Context &context, Action action, const QJsonObject &record)
{
    // Ownership is judged by the record's createdBy.
    orgs::requireRight(context.membership(), "invoices", action,
                       orgs::RecordOwnership{context.user().userId, text(record, "createdBy")});
}

// Issuing and voiding also move stock and post to the ledger.
void announce(net::Context &context, bool booked)
{
    auto &hub = context.services().hub;
    // invoices_updated is always published; the ledger and stock topics are added only when
    // `booked` is true.
    hub.publish(context.orgId(), "invoices_updated");
    if (booked) {
        hub.publish(context.orgId(), "journal_entries_updated");
        hub.publish(context.orgId(), "stocks_updated");
    }
}

// Loads the invoice, applies `change` and saves it, all in one transaction.
template <class Change> QJsonObject changeInvoice(net::Context &context, Action action, Change &&change)
{
    // Taken before the transaction, so the change and the save share one time.
    const auto actor = actorOf(context);
    return context.services().db.write([&](store::Session &session) {
        auto stored = loadInvoice(session, actor.orgId, context.param("id"));
        // Checked before `change` runs, so a refused user alters nothing.
        requireOn(context, action, stored.record);
        change(session, actor, stored.record);
        // Saved with the version that was loaded.
        return saveInvoice(session, actor, stored.record, stored.createdAt, stored.version);
    });
}

void requireDraft(const QJsonObject &record, const char *what)
{
    // Only an exact "draft" passes; an invoice with no status reads as empty and is refused.
    if (text(record, "status") != "draft") {
        throw ApiError::unprocessable(std::string("Only a draft invoice can be ") + what);
    }
}

std::string recipientOf(store::Session &session, const Actor &actor, const QJsonObject &record,
                        const std::optional<std::string> &toEmail)
{
    // A sent toEmail wins; the customer's customerEmail is used only when none was sent or the
    // sent one is empty.
    auto recipient = toEmail.value_or("");
    const auto customerId = text(record, "customerId");
    if (recipient.empty() && !customerId.empty()) {
        // A customer that cannot be found simply yields no address, which ends in the 422 below.
        if (const auto customer = store::findDocument(session, actor.orgId, "customer", customerId)) {
            recipient = ss(resources::recordOf(*customer).value("customerEmail").toString().trimmed());
        }
    }
    if (recipient.empty()) {
        // No address at all gives 422; an address that is present but malformed gives the field
        // error below.
        throw ApiError(422, "There is no e-mail address to send to", "toEmail");
    }
    if (!isMailAddress(recipient)) {
        throw ApiError::invalidField("toEmail", "is not an e-mail address");
    }
    return recipient;
}

// The invoice's last e-mail, as users see it: "Queued", "Sent" or "Failed: <reason>".
QJsonObject withMailStatus(QJsonObject shownRecord, const std::vector<mail::MailState> &mails)
{
    if (!mails.empty()) {
        // Only the newest mail is shown; a record with no mail is returned unchanged.
        const auto &last = mails.back();
        shownRecord.insert("mailStatus", qs(mail::statusText(last)));
        shownRecord.insert("mailError", qs(last.lastError));
        shownRecord.insert("mailId", qs(last.id));
    }
    return shownRecord;
}

std::vector<mail::MailState> mailOfInvoice(net::Context &context)
{
    // Run as a read after the write has returned, so it sees the mail state that dispatch left.
    return context.services().db.read(
        [&](store::Session &session) { return mail::mailAbout(session, context.orgId(), context.param("id")); });
}

// Puts the invoice's mail in the outbox in the caller's transaction, with its
// public link when customers can reach this service.
void queueInvoiceMail(net::Context &context, store::Session &session, InvoiceMailKind kind, const QJsonObject &invoice,
                      const std::string &recipient, std::vector<mail::MailAttachment> attachments = {})
{
    const auto &config = context.services().config;
    const auto token = text(invoice, "publicToken");
    // A link is added only when the service has a public address and the invoice has a token;
    // otherwise an empty link is passed.
    const auto link = hasPublicAddress(config) && !token.empty() ? publicLink(config, "invoice", token) : std::string();
    auto message = invoiceMail(kind, invoice, recipient, link);
    message.attachments = std::move(attachments);
    // Queued through the caller's session, so the mail belongs to the same transaction as the
    // invoice change.
    context.services().mailer.queue(session, message, {{}, context.orgId(), context.param("id"), {}});
}

} // namespace

net::HttpResponse listInvoices(net::Context &context)
{
    const auto &member = context.membership();
    orgs::requireRight(member, "invoices", Action::View);
    // Without a `limit` query, the whole register of up to 5000 is loaded.
    const auto limit = resources::limitOf(context, kWholeRegister);
    // The status asked for is the one shown: "overdue" is an open invoice past its due date.
    std::optional<std::string> status;
    std::vector<std::pair<std::string, std::string>> fieldQuery;
    // `status` is taken out because it is computed by shown(), not stored; every other query item
    // becomes a field filter.
    for (const auto &item : context.queryItems()) {
        if (item.first == "status") {
            status = item.second;
        } else {
            fieldQuery.push_back(item);
        }
    }
    auto filters = resources::filtersOf(invoiceResource(), fieldQuery);
    // A role that sees only its own invoices gets an owner filter on createdBy.
    if (orgs::seesOwnRecordsOnly(member, "invoices")) {
        filters.push_back({store::DocumentColumn::Owner, "createdBy", context.user().userId});
    }
    const auto documents = context.services().db.read([&](store::Session &session) {
        // With a status filter, the whole register is loaded so that filtering after shown() can
        // still fill `limit`. For example, limit 20 with status overdue loads up to 5000 invoices
        // and keeps the first 20 that are overdue.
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
        // Checked before appending, so at most `limit` invoices are returned, and `total` counts
        // what is returned.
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
    // The invoice and its mail are read in one read transaction.
    const auto [stored, mails] = context.services().db.read([&](store::Session &session) {
        return std::pair{loadInvoice(session, context.orgId(), context.param("id")),
                         mail::mailAbout(session, context.orgId(), context.param("id"))};
    });
    // Ownership needs the loaded createdBy, so it is checked after the read and before anything is
    // returned.
    requireOn(context, Action::View, stored.record);
    return net::ok(withMailStatus(shown(stored.record, today(context)), mails));
}

net::HttpResponse createInvoice(net::Context &context)
{
    orgs::requireRight(context.membership(), "invoices", Action::Add);
    auto fields = withoutServiceFields(context.body());
    const auto actor = actorOf(context);
    std::optional<approvals::Outcome> held;
    const auto record = context.services().db.write([&](store::Session &session) {
        // prepare works on a copy: the approval payload keeps the body as sent, and heldInvoices
        // prepares it again when the request is applied.
        auto draft = fields;
        prepare(session, actor, draft);
        held =
            approvals::holdIfRequired(session, approvals::askerOf(context),
                                      {.module = "invoices", .action = "create", .payload = fields, .facts = [&] {
                                           // The facts are computed lazily, from the prepared
                                           // draft.
                                           return documents::approvalFacts(session, invoiceKind(), actor.orgId, draft);
                                       }});
        if (held) {
            // When held, nothing is inserted; the reply comes from answerHeld instead.
            return QJsonObject{};
        }
        return insertInvoice(session, actor, draft);
    });
    if (held) {
        return approvals::answerHeld(context, *held);
    }
    // An insert that ends as "unpaid" was issued, so the ledger and stock topics are announced as
    // well.
    const bool issued = text(record, "status") == "unpaid";
    announce(context, issued);
    return net::created(shown(record, today(context)), issued ? "Invoice issued" : "Draft saved");
}

net::HttpResponse updateInvoice(net::Context &context)
{
    orgs::requireRight(context.membership(), "invoices", Action::Edit);
    // Read from the raw body; undefined means "whatever is current", and any other non-number has
    // already been refused.
    const auto sentVersion = resources::versionOf(context.body());
    const auto changes = withoutServiceFields(context.body());
    const auto actor = actorOf(context);
    std::optional<approvals::Outcome> held;
    const auto record = context.services().db.write([&](store::Session &session) {
        auto stored = loadInvoice(session, actor.orgId, context.param("id"));
        requireOn(context, Action::Edit, stored.record);
        requireDraft(stored.record, "edited");
        auto merged = stored.record;
        // A shallow merge: each top-level key sent replaces the stored value whole.
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            merged.insert(it.key(), it.value());
        }
        prepare(session, actor, merged);
        // Without a sent number, the stored version is expected. For example, a sent 3 against a
        // stored 4 gives 409.
        const auto expected =
            sentVersion.isDouble() ? static_cast<std::int64_t>(sentVersion.toDouble()) : stored.version;
        if (expected != stored.version) {
            throw ApiError::conflict("This invoice was changed by someone else. Reload it and try again.");
        }
        // The version is checked before the hold, so a held request records the version it was
        // based on, which the runner checks again.
        held = approvals::holdIfRequired(
            session, approvals::askerOf(context),
            {.module = "invoices",
             .action = "update",
             .targetId = context.param("id"),
             .targetVersion = expected,
             .payload = changes,
             .facts = [&] { return documents::approvalFacts(session, invoiceKind(), actor.orgId, merged); }});
        if (held) {
            return QJsonObject{};
        }
        // A draft updated to "unpaid" is issued in the same transaction as its save.
        if (text(merged, "status") == "unpaid") {
            issue(session, actor, merged);
        }
        return saveInvoice(session, actor, merged, stored.createdAt, expected);
    });
    if (held) {
        return approvals::answerHeld(context, *held);
    }
    const bool issued = text(record, "status") == "unpaid";
    announce(context, issued);
    return net::ok(shown(record, today(context)), issued ? "Invoice issued" : "Draft saved");
}

net::HttpResponse changeInvoiceStatus(net::Context &context)
{
    const auto status = optionalString(context.body(), "status").value_or("");
    // "void" is handed to voidInvoice with its own checks.
    if (status == "void") {
        return voidInvoice(context);
    }
    // Only "unpaid" moves forward here; "draft" gets its own message, and any other value, such as
    // "paid", is refused as service-set.
    if (status != "unpaid") {
        throw ApiError(422,
                       status == "draft" ? "An issued invoice cannot go back to draft"
                                         : "The status \"" + status + "\" is set by the service",
                       "status");
    }
    const auto record =
        changeInvoice(context, Action::Edit, [](store::Session &session, const Actor &actor, QJsonObject &invoice) {
            // Order matters: the draft check, then prepare, then issue, all inside changeInvoice's
            // transaction.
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
                                          // Qualified so that it calls the session overload in
                                          // sales rather than this handler.
                                          sales::voidInvoice(session, actor, invoice, reason);
                                      });
    announce(context, true);
    // Returns the saved record without passing it through shown().
    return net::ok(record, "Invoice voided");
}

net::HttpResponse finalizeProforma(net::Context &context)
{
    // Creating the invoice needs Add on the module, and the proforma itself needs Edit through
    // requireOn below.
    orgs::requireRight(context.membership(), "invoices", Action::Add);
    const auto actor = actorOf(context);
    const auto invoice = context.services().db.write([&](store::Session &session) {
        auto proforma = loadInvoice(session, actor.orgId, context.param("id"));
        requireOn(context, Action::Edit, proforma.record);
        if (text(proforma.record, "type") != "proforma") {
            throw ApiError::unprocessable("Only a proforma invoice can be finalized");
        }
        // proformaConvertedTo, set below, is what stops a second finalize.
        if (!text(proforma.record, "proformaConvertedTo").empty()) {
            throw ApiError::unprocessable("This proforma was already finalized");
        }
        if (text(proforma.record, "status") == "void") {
            throw ApiError::unprocessable("A void proforma cannot be finalized");
        }
        // A copy without service fields becomes a new invoice of type "invoice" with status
        // "unpaid".
        auto fresh = withoutServiceFields(proforma.record);
        fresh.insert("type", "invoice");
        fresh.insert("status", "unpaid");
        prepare(session, actor, fresh);
        auto created = insertInvoice(session, actor, fresh);
        proforma.record.insert("proformaConvertedTo", created.value("_id"));
        proforma.record.insert("proformaConvertedToNumber", created.value("invoiceNumber"));
        // The proforma's link to the new invoice is saved in the same transaction as the insert.
        saveInvoice(session, actor, proforma.record, proforma.createdAt, proforma.version);
        return created;
    });
    announce(context, true);
    const auto number = text(invoice, "invoiceNumber");
    return net::created(shown(invoice, today(context)), number + " created — proforma finalized");
}

net::Handler sendInvoice(InvoicePdf pdfOf)
{
    // pdfOf is called inside the transaction, so the attachment is built from the invoice as it is
    // about to be saved.
    return [pdfOf = std::move(pdfOf)](net::Context &context) {
        // Refused before any database work when mail is not set up.
        context.services().mailer.requireConfigured();
        const auto toEmail = optionalString(context.body(), "toEmail");
        std::string recipient;
        bool issued = false;
        // recipient and issued are captured by reference and read after changeInvoice returns.
        const auto send = [&](store::Session &session, const Actor &actor, QJsonObject &invoice) {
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
                // Gives the invoice a token when it has none, so the mail can carry a public link.
                sharePublicly(invoice);
            }
            invoice.insert("sentAt", qs(isoTime(actor.now)));
            invoice.insert("sentTo", qs(recipient));
            queueInvoiceMail(context, session, InvoiceMailKind::Invoice, invoice, recipient,
                             {pdfOf(session, actor.orgId, invoice)});
        };
        const auto record = changeInvoice(context, Action::Edit, send);
        // Dispatched only after the transaction has returned.
        context.services().mailer.dispatch();
        announce(context, issued);
        const auto shownRecord = withMailStatus(shown(record, today(context)), mailOfInvoice(context));
        // Said as it is: handed to the mail server, or waiting in the outbox.
        const auto status = ss(shownRecord.value("mailStatus").toString());
        // "Sent" gives the sent message; any other state gives the queued one.
        return net::ok(shownRecord, status == "Sent" ? "Invoice sent successfully" : "Invoice queued for sending");
    };
}

net::Handler sendReminder(InvoicePdf pdfOf)
{
    return [pdfOf = std::move(pdfOf)](net::Context &context) {
        context.services().mailer.requireConfigured();
        const auto toEmail = optionalString(context.body(), "toEmail");
        const auto actor = actorOf(context);
        std::string recipient;
        const auto record = context.services().db.write([&](store::Session &session) {
            auto stored = loadInvoice(session, actor.orgId, context.param("id"));
            requireOn(context, Action::Edit, stored.record);
            const auto status = text(stored.record, "status");
            // A proforma, or any status other than "unpaid" or "partial", is refused.
            if (text(stored.record, "type") == "proforma" || (status != "unpaid" && status != "partial")) {
                throw ApiError::unprocessable("Only an issued invoice with a balance due can be reminded");
            }
            recipient = recipientOf(session, actor, stored.record, toEmail);
            queueInvoiceMail(context, session, InvoiceMailKind::Reminder, stored.record, recipient,
                             {pdfOf(session, actor.orgId, stored.record)});
            // The record is not saved: a reminder only queues mail.
            return stored.record;
        });
        context.services().mailer.dispatch();
        // The reply carries only the id, the recipient and the mail's state.
        const auto shownRecord = withMailStatus(QJsonObject{{"_id", record.value("_id")}, {"sentTo", qs(recipient)}},
                                                mailOfInvoice(context));
        const auto status = ss(shownRecord.value("mailStatus").toString());
        return net::ok(shownRecord, status == "Sent" ? "Payment reminder sent" : "Payment reminder queued for sending");
    };
}

net::HttpResponse retryInvoiceMail(net::Context &context)
{
    orgs::requireRight(context.membership(), "invoices", Action::Edit);
    context.services().mailer.requireConfigured();
    const auto now = context.services().clock.nowMs();
    const auto &mailId = context.param("mailId");
    context.services().db.write([&](store::Session &session) {
        // Loaded only so that ownership can be checked.
        const auto stored = loadInvoice(session, context.orgId(), context.param("id"));
        requireOn(context, Action::Edit, stored.record);
        // requeueFailed reporting false means there was no failed mail with this id on this
        // invoice, which gives 404.
        if (!mail::requeueFailed(session, context.orgId(), context.param("id"), mailId, now)) {
            throw ApiError::notFound("There is no failed e-mail of this invoice to send again");
        }
    });
    context.services().mailer.dispatch();
    // Read back after dispatch, so the reply shows the state after the new attempt.
    for (const auto &each : mailOfInvoice(context)) {
        if (each.id == mailId) {
            return net::ok(QJsonObject{{"mailId", qs(each.id)},
                                       {"mailStatus", qs(mail::statusText(each))},
                                       {"mailError", qs(each.lastError)}},
                           "E-mail queued again");
        }
    }
    throw ApiError::notFound("There is no failed e-mail of this invoice to send again");
}

net::HttpResponse invoiceHistory(net::Context &context)
{
    orgs::requireRight(context.membership(), "invoices", Action::View);
    const auto [stored, mails] = context.services().db.read([&](store::Session &session) {
        return std::pair{loadInvoice(session, context.orgId(), context.param("id")),
                         mail::mailAbout(session, context.orgId(), context.param("id"))};
    });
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
        // With its e-mails kept, each is an entry of its own with how it fared.
        if (std::string(field) == "sentAt" && !mails.empty()) {
            continue;
        }
        if (!text(record, field).empty()) {
            // Every entry names createdBy as its user, and only the voidedAt entry carries
            // voidReason as its note.
            entries.append(
                QJsonObject{{"action", qs(action)},
                            {"timestamp", record.value(QLatin1String(field))},
                            {"user", record.value("createdBy")},
                            {"note", std::string(field) == "voidedAt" ? record.value("voidReason") : QJsonValue("")}});
        }
    }
    for (const auto &each : mails) {
        const auto status = mail::statusText(each);
        // A mail's timestamp is its createdAt, formatted by isoTime.
        entries.append(QJsonObject{{"action", qs("Sent to " + each.recipient)},
                                   {"timestamp", qs(isoTime(each.createdAt))},
                                   {"user", record.value("createdBy")},
                                   {"note", qs(status)},
                                   {"mailId", qs(each.id)},
                                   {"mailStatus", qs(status)},
                                   {"mailError", qs(each.lastError)}});
    }
    // Oldest first, e-mails among the milestones; ISO times sort as text.
    auto list = entries.toVariantList();
    // stable_sort keeps equal timestamps in their appended order, milestones before mails.
    std::stable_sort(list.begin(), list.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value("timestamp").toString() < b.toMap().value("timestamp").toString();
    });
    return net::ok(QJsonArray::fromVariantList(list));
}

net::HttpResponse shareInvoice(net::Context &context)
{
    const auto &config = context.services().config;
    // Refused before any change when the service has no public address.
    requirePublicAddress(config);
    const auto record = changeInvoice(context, Action::Edit, [](store::Session &, const Actor &, QJsonObject &invoice) {
        const auto status = text(invoice, "status");
        // Only an invoice that is neither a draft nor void can be shared.
        if (status == "draft" || status == "void") {
            throw ApiError::unprocessable("Only an issued invoice can be shared");
        }
        sharePublicly(invoice);
    });
    // Sharing books nothing, so only invoices_updated is published.
    announce(context, false);
    const auto token = record.value("publicToken").toString();
    return net::ok(QJsonObject{{"publicToken", token}, {"url", qs(publicLink(config, "invoice", ss(token)))}},
                   "Public link created");
}

net::HttpResponse invoiceLink(net::Context &context)
{
    const auto &config = context.services().config;
    requirePublicAddress(config);
    const auto record = context.services().db.read([&](store::Session &session) {
        auto stored = loadInvoice(session, context.orgId(), context.param("id"));
        requireOn(context, Action::View, stored.record);
        return stored.record;
    });
    const auto token = text(record, "publicToken");
    // An invoice without a token gives 404, not an empty link.
    if (token.empty()) {
        throw ApiError::notFound("This invoice has no public link");
    }
    return net::ok(QJsonObject{{"publicToken", qs(token)}, {"url", qs(publicLink(config, "invoice", token))}});
}

net::HttpResponse revokeInvoiceLink(net::Context &context)
{
    changeInvoice(context, Action::Edit,
                  [](store::Session &, const Actor &, QJsonObject &invoice) { invoice.remove("publicToken"); });
    announce(context, false);
    return net::ok(QJsonObject{{"_id", qs(context.param("id"))}}, "Public link revoked");
}

approvals::Runner heldInvoices()
{
    auto apply = [](store::Session &session, const approvals::Request &request, const approvals::Asker &decider) {
        // Runs as the requester, with the decider's time as the stamp.
        const Actor requester{request.orgId, request.requestedBy, decider.now};
        const auto payload = request.body.value("payload").toObject();
        // A create is prepared and inserted; it has no version to check.
        if (request.action == "create") {
            auto draft = payload;
            prepare(session, requester, draft);
            return insertInvoice(session, requester, draft);
        }
        auto stored = loadInvoice(session, request.orgId, request.targetId);
        // The version recorded when the request was held must still be current, or the result is
        // 409.
        if (stored.version != request.targetVersion) {
            throw ApiError::conflict("This invoice was changed by someone else. Reload it and try again.");
        }
        // Checked again because the invoice may have been issued after the request was held.
        if (text(stored.record, "status") != "draft") {
            throw ApiError::unprocessable("Only a draft invoice can be edited");
        }
        auto merged = stored.record;
        for (auto it = payload.begin(); it != payload.end(); ++it) {
            merged.insert(it.key(), it.value());
        }
        prepare(session, requester, merged);
        // As in updateInvoice, a merge that ends as "unpaid" is issued before the save.
        if (text(merged, "status") == "unpaid") {
            issue(session, requester, merged);
        }
        return saveInvoice(session, requester, merged, stored.createdAt, stored.version);
    };
    // realtimeTypes lists all three topics whether or not the applied change booked anything.
    return {.apply = apply,
            .numberField = "invoiceNumber",
            .realtimeTypes = {"invoices_updated", "journal_entries_updated", "stocks_updated"}};
}

} // namespace tamarel::server::sales
