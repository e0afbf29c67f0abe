#include "server/documents/DocumentRoutes.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/documents/DocumentBooks.h"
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

// Approving and rejecting need the approve right; every other move the edit right.
orgs::Action actionOf(const Transition &transition)
{
    return transition.action == "approve" || transition.action == "reject" ? orgs::Action::Approve : orgs::Action::Edit;
}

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

void announce(net::Context &context, const DocumentKind &kind)
{
    auto &hub = context.services().hub;
    hub.publish(context.orgId(), kind.realtimeType);
    if (kind.posts) {
        hub.publish(context.orgId(), "journal_entries_updated");
    }
}

net::Handler changeStatus(std::shared_ptr<const resources::Resource> resource, const DocumentKind &kind)
{
    return [resource, &kind](net::Context &context) {
        const auto requested = optionalString(context.body(), "status").value_or("");
        if (requested.empty()) {
            throw ApiError::invalidField("status", "is required");
        }
        const auto now = context.services().clock.nowMs();
        const auto record = context.services().db.write([&](store::Session &session) {
            const auto document = store::findDocument(session, context.orgId(), kind.kind, context.param("id"));
            if (!document) {
                throw ApiError::notFound();
            }
            const auto before = resources::recordOf(*document);
            const auto &transition = transitionTo(kind, statusOf(before), requested);
            orgs::requireRight(context.membership(), kind.module, actionOf(transition),
                               orgs::RecordOwnership{context.user().userId, document->owner.value_or("")});
            auto changed = before;
            changed.insert("status", qs(requested));
            for (const auto *note : {"reason", "rejectionReason", "cancelReason", "cancelRequestedBy"}) {
                const auto value = context.body().value(QLatin1String(note));
                if (value.isString()) {
                    changed.insert(QLatin1String(note), value.toString().left(2000));
                }
            }
            resource->complete({session, context.orgId(), context.user().userId, now, &before}, changed);
            changed.insert("version", static_cast<double>(document->version + 1));
            changed.insert("updatedAt", qs(isoTime(now)));
            const auto outcome = store::updateDocument(
                session, resources::documentOf(*resource, context.orgId(), changed, document->createdAt, now),
                document->version);
            if (outcome != store::UpdateOutcome::Updated) {
                throw ApiError::conflict("This document was changed by someone else. Reload it and try again.");
            }
            return changed;
        });
        announce(context, kind);
        return net::ok(record);
    };
}

} // namespace

resources::Resource recordsOf(const DocumentKind &kind)
{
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
    resource.complete = [&kind](const resources::Change &change, QJsonObject &record) {
        const Actor actor{change.orgId, change.userId, change.now};
        if (statusOf(record).empty()) {
            record.insert("status", qs(kind.initialStatus));
        }
        const auto priced = settle(change.session, kind, actor, record);
        keepBooks(change.session, kind, actor, change.before, record, priced);
    };
    return resource;
}

std::shared_ptr<const resources::Resource> addDocumentKind(net::Router &router, const DocumentKind &kind,
                                                           resources::Resource resource)
{
    auto added = resources::addResource(router, std::move(resource));
    router.add({"PATCH", "/api/" + kind.segment + "/:id/status", changeStatus(added, kind), net::Access::Org});
    return added;
}

} // namespace tamarel::server::documents
