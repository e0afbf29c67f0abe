/*
 * Connects document kinds to the HTTP router and the approval engine. Each kind becomes a generic
 * resource whose completion hook fills in the initial status, settles the record and keeps the
 * books. Each kind also gets a PATCH …/:id/status route that moves a stored document along one of
 * its declared transitions. Approve and reject moves go through the approval engine, which may
 * record a step and leave the document where it is until the chain finishes. The held-documents
 * runner later makes the move when a request is finalised or rejected. Every change happens inside
 * one database write and then publishes realtime notices.
 */
#include "server/documents/DocumentRoutes.h"

#include "common/money/Decimal.h"
#include "server/approvals/Engine.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/documents/DocumentBooks.h"
#include "server/documents/DocumentSettle.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/net/Router.h"
#include "server/orgs/Rights.h"
#include "server/resources/Records.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Database.h"

#include <algorithm>

namespace tamarel::server::documents {

namespace {

std::string statusOf(const QJsonObject &record)
{
    return ss(record.value("status").toString());
}

// Approving and rejecting are decided by the approval engine; every other move needs the edit right.
bool decidedByApproval(const Transition &transition)
{
    return transition.action == "approve" || transition.action == "reject";
}

// Looks up the transition by target status, not by action name: it finds the first one whose
// target is `to` and whose from-list includes the current status. So the client sends the status
// it wants; for example, a sales order at "rejected" asking for "pending_approval" matches
// "submit". No match is a 422 on the status field.
const Transition &transitionTo(const DocumentKind &kind, const std::string &from, const std::string &to)
{
    const auto found = std::find_if(kind.transitions.begin(), kind.transitions.end(), [&](const Transition &t) {
        return t.to == to && std::find(t.from.begin(), t.from.end(), from) != t.from.end();
    });
    if (found == kind.transitions.end()) {
        throw ApiError(422, "A " + kind.kind + " cannot go from \"" + from + "\" to \"" + to + "\"", "status");
    }
    return *found;
}

// Always publishes the kind's own realtime type. Kinds that post also publish
// journal_entries_updated.
void announce(net::Context &context, const DocumentKind &kind)
{
    auto &hub = context.services().hub;
    hub.publish(context.orgId(), kind.realtimeType);
    if (kind.posts) {
        hub.publish(context.orgId(), "journal_entries_updated");
    }
}

std::string text(const QJsonObject &record, const char *field)
{
    // A field that is absent or not a string reads as empty text.
    return ss(record.value(QLatin1String(field)).toString().trimmed());
}

std::string partyName(store::Session &session, const DocumentKind &kind, const std::string &orgId,
                      const QJsonObject &record)
{
    // Kinds without a party field skip the stored lookup. The party is looked up as a vendor only
    // when the field is "vendorId", and as a customer otherwise.
    const auto partyId = kind.partyField.empty() ? std::string() : text(record, kind.partyField.c_str());
    const auto partyKind = kind.partyField == "vendorId" ? "vendor" : "customer";
    if (!partyId.empty()) {
        if (const auto party = store::findDocument(session, orgId, partyKind, partyId)) {
            const auto fields = resources::recordOf(*party);
            for (const auto *field :
                 {"customerDisplayName", "vendorDisplayName", "displayName", "name", "companyName"}) {
                if (!text(fields, field).empty()) {
                    return text(fields, field);
                }
            }
        }
    }
    // Names copied onto the record are tried next, then billTo.name, so a document can still get a
    // name when no stored party is found.
    for (const auto *field : {"customerName", "vendorName"}) {
        if (!text(record, field).empty()) {
            return text(record, field);
        }
    }
    return text(record.value("billTo").toObject(), "name");
}

} // namespace

// Builds what the approval engine judges a record by. For kinds with lines, the amount is the
// priced total; otherwise it is the record's amount field at fils scale. That figure is multiplied
// by the exchange rate and divided, with rounding, by ten to the power kExchangeRateScale. The
// title is "number · party", or whichever of the two is present.
approvals::Facts approvalFacts(store::Session &session, const DocumentKind &kind, const std::string &orgId,
                               const QJsonObject &record)
{
    const auto total = kind.hasLines ? priceDocument(kind, record).figures.total
                                     : money::readDecimal(record.value("amount"), money::kFilsScale).units;
    const auto rate = exchangeRateOf(session, orgId, record, true);
    const auto party = partyName(session, kind, orgId, record);
    const auto number = kind.numberField.empty() ? std::string() : text(record, kind.numberField.c_str());
    return {.amount = money::divideRounded(static_cast<money::Wide>(total) * rate,
                                           money::powerOfTen(money::kExchangeRateScale)),
            .party = party,
            .name = party,
            .title = number.empty()  ? party
                     : party.empty() ? number
                                     : number + " · " + party};
}

namespace {

// Moves the stored document to `requested` along a declared transition, in the caller's transaction.
QJsonObject moveAlong(store::Session &session, const resources::Resource &resource, const DocumentKind &kind,
                      const std::string &orgId, const std::string &userId, std::int64_t now,
                      const store::Document &document, const std::string &requested, const QJsonObject &notes)
{
    const auto before = resources::recordOf(document);
    // Rechecks the move against the stored status. A move that is no longer allowed fails with a
    // 422, even when the approval runner asks for it.
    transitionTo(kind, statusOf(before), requested);
    auto changed = before;
    changed.insert("status", qs(requested));
    // Only these note fields are copied from `notes`, each only when it is a string, and each cut
    // to 2000 characters. Any other body fields are ignored.
    for (const auto *note : {"reason", "rejectionReason", "cancelReason", "cancelRequestedBy", "approverNote"}) {
        const auto value = notes.value(QLatin1String(note));
        if (value.isString()) {
            changed.insert(QLatin1String(note), value.toString().left(2000));
        }
    }
    // Runs the resource's completion hook on the new record with the old one as `before`. This is
    // the same hook an ordinary save runs, so a status move also settles and keeps the books.
    resource.complete({session, orgId, userId, now, &before}, changed);
    changed.insert("version", static_cast<double>(document.version + 1));
    changed.insert("updatedAt", qs(isoTime(now)));
    // The update is told the version that was read. If another write landed in between, it is
    // refused and reported as a conflict instead of overwriting that write.
    const auto outcome = store::updateDocument(
        session, resources::documentOf(resource, orgId, changed, document.createdAt, now), document.version);
    if (outcome != store::UpdateOutcome::Updated) {
        throw ApiError::conflict("This document was changed by someone else. Reload it and try again.");
    }
    return changed;
}

store::Document storedDocument(store::Session &session, const DocumentKind &kind, const std::string &orgId,
                               const std::string &id)
{
    const auto document = store::findDocument(session, orgId, kind.kind, id);
    if (!document) {
        throw ApiError::notFound();
    }
    return *document;
}

net::Handler changeStatus(std::shared_ptr<const resources::Resource> resource, const DocumentKind &kind)
{
    return [resource, &kind](net::Context &context) {
        // A missing, non-string or empty status is refused before any database work starts.
        const auto requested = optionalString(context.body(), "status").value_or("");
        if (requested.empty()) {
            throw ApiError::invalidField("status", "is required");
        }
        const auto asker = approvals::askerOf(context);
        approvals::Outcome decision{{}, true, {}};
        const auto record = context.services().db.write([&](store::Session &session) {
            decision = {{}, true, {}}; // a retried transaction starts afresh
            const auto document = storedDocument(session, kind, context.orgId(), context.param("id"));
            const auto before = resources::recordOf(document);
            const auto &transition = transitionTo(kind, statusOf(before), requested);
            // Approve and reject are decided by the approval engine, which is given the document's
            // current version. Its facts are computed only if the engine calls the lambda. Every
            // other move requires the edit right in the kind's module, judged against the
            // document's owner.
            if (decidedByApproval(transition)) {
                const auto approving = transition.action == "approve";
                const auto note = optionalString(context.body(), approving ? "approverNote" : "rejectionReason");
                decision = approvals::decideOnDocument(
                    session, asker,
                    {kind.module, kind.kind, document.id, document.version, document.owner.value_or(""),
                     [&] { return approvalFacts(session, kind, context.orgId(), before); }},
                    approving ? approvals::Verdict::Approve : approvals::Verdict::Reject, note.value_or(""));
                // An unfinished decision leaves the document as it is. The empty object returned
                // here is never sent, because the reply below becomes pendingApproval.
                if (!decision.finished) {
                    return QJsonObject{};
                }
            } else {
                orgs::requireRight(context.membership(), kind.module, orgs::Action::Edit,
                                   orgs::RecordOwnership{context.user().userId, document.owner.value_or("")});
            }
            auto moved = moveAlong(session, *resource, kind, context.orgId(), context.user().userId, asker.now,
                                   document, requested, context.body());
            // Reaching pending_approval opens an approval request against the new version,
            // document.version + 1, using facts taken from the moved record.
            if (requested == "pending_approval") {
                const auto asked = approvals::askForApproval(
                    session, asker,
                    {kind.module, kind.kind, document.id, document.version + 1, document.owner.value_or(""),
                     [&] { return approvalFacts(session, kind, context.orgId(), moved); }});
                if (asked) {
                    decision.request = asked->request;
                    decision.deliveries = asked->deliveries;
                }
            }
            return moved;
        });
        // Approval deliveries are announced only after the write has finished, and only when a
        // request id was set.
        if (!decision.request.id.empty()) {
            approvals::announce(context, decision.deliveries);
        }
        if (!decision.finished) {
            return net::pendingApproval(approvals::listed(decision.request, {}, false),
                                        "Approval recorded — the next step is waiting");
        }
        // Realtime notices go out only for moves that actually happened.
        announce(context, kind);
        return net::ok(record);
    };
}

} // namespace

resources::Resource recordsOf(const DocumentKind &kind)
{
    // Copies the kind's descriptive fields into a Resource with no hooks attached.
    return {.path = kind.segment,
            .kind = kind.kind,
            .module = kind.module,
            .realtimeType = kind.realtimeType,
            .numberKey = kind.numberKey,
            .numberField = kind.numberField,
            .partyField = kind.partyField,
            .dateField = kind.dateField,
            .serviceStatuses = kind.serviceStatuses};
}

resources::Resource resourceOf(const DocumentKind &kind)
{
    auto resource = recordsOf(kind);
    // Both lambdas capture the kind by reference, so the DocumentKind must outlive the resource.
    // This holds for entries from documentKinds().
    resource.approvalFacts = [&kind](store::Session &session, const std::string &orgId, const QJsonObject &record) {
        return approvalFacts(session, kind, orgId, record);
    };
    resource.complete = [&kind](const resources::Change &change, QJsonObject &record) {
        const Actor actor{change.orgId, change.userId, change.now};
        // Only a blank status is filled in, so a record saved without one starts at the kind's
        // initialStatus, while a sent status is kept.
        if (statusOf(record).empty()) {
            record.insert("status", qs(kind.initialStatus));
        }
        // settle runs before keepBooks, and the figures it returns are passed on together with the
        // previous record.
        const auto priced = settle(change.session, kind, actor, record);
        keepBooks(change.session, kind, actor, change.before, record, priced);
    };
    return resource;
}

// Builds the approval runner for a kind. A "finalize" request performs the kind's approve
// transition on the stored document, and any other request applies a held record change through
// the generic runner. A rejection performs the kind's reject transition.
approvals::Runner heldDocuments(std::shared_ptr<const resources::Resource> resource, const DocumentKind &kind)
{
    auto changes = resources::heldRecords(resource);
    const auto move = [resource, &kind](const char *action) {
        return [resource, &kind, action](store::Session &session, const approvals::Request &request,
                                         const approvals::Asker &decider) {
            // A kind without this action leaves the document untouched and returns an empty
            // object.
            const auto *transition = kind.transition(action);
            if (transition == nullptr) {
                return QJsonObject{};
            }
            const auto document = storedDocument(session, kind, request.orgId, request.targetId);
            const auto &from = transition->from;
            // A document that has moved on (cancelled meanwhile) is left as it is by a rejection.
            if (transition->action == "reject" &&
                std::find(from.begin(), from.end(), statusOf(resources::recordOf(document))) == from.end()) {
                return QJsonObject{};
            }
            // The request body's "note" becomes approverNote, and its "reason" becomes
            // rejectionReason. moveAlong keeps the value only if it is a string.
            const auto notes = QJsonObject{{action == std::string("approve") ? "approverNote" : "rejectionReason",
                                            request.body.value(action == std::string("approve") ? "note" : "reason")}};
            return moveAlong(session, *resource, kind, request.orgId, decider.userId, decider.now, document,
                             transition->to, notes);
        };
    };
    // These are the same realtime types that announce publishes for a direct status move.
    std::vector<std::string> realtimeTypes{kind.realtimeType};
    if (kind.posts) {
        realtimeTypes.push_back("journal_entries_updated");
    }
    return {.apply =
                [changes, approve = move("approve")](store::Session &session, const approvals::Request &request,
                                                     const approvals::Asker &decider) {
                    return request.action == "finalize" ? approve(session, request, decider)
                                                        : changes.apply(session, request, decider);
                },
            .reject = [reject = move("reject")](store::Session &session, const approvals::Request &request,
                                                const approvals::Asker &decider) { reject(session, request, decider); },
            .numberField = kind.numberField,
            .realtimeTypes = realtimeTypes};
}

std::shared_ptr<const resources::Resource> addDocumentKind(net::Router &router, const DocumentKind &kind,
                                                           resources::Resource resource)
{
    // Registers the generic resource routes first, then adds the status route. The route's handler
    // keeps the shared resource alive through its shared_ptr.
    auto added = resources::addResource(router, std::move(resource));
    router.add({"PATCH", "/api/" + kind.segment + "/:id/status", changeStatus(added, kind), net::Access::Org});
    return added;
}

} // namespace tamarel::server::documents
