#include "server/resources/ResourceHandlers.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Numbering.h"
#include "server/resources/Records.h"
#include "server/store/Database.h"

#include <charconv>

namespace tamarel::server::resources {

namespace {

using orgs::Action;

// Used when no limit is given; any larger request is capped at kMaxLimit.
constexpr std::int64_t kDefaultLimit = 100;
constexpr std::int64_t kMaxLimit = 5000;

// Reaches only the organization's own records: another organization's id is simply not found.
store::Document found(store::Session &session, const Resource &resource, const net::Context &context)
{
    // The lookup is keyed by organization, resource kind and the `:id` path parameter.
    auto document = store::findDocument(session, context.orgId(), resource.kind, context.param("id"));
    if (!document) {
        throw ApiError::notFound();
    }
    return *document;
}

// A role limited to its own records in the module reaches no one else's.
void requireOnRecord(const net::Context &context, const Resource &resource, Action action,
                     const store::Document &document)
{
    // A document with no stored owner is weighed as owned by empty text.
    orgs::requireRight(context.membership(), resource.module, action,
                       orgs::RecordOwnership{context.user().userId, document.owner.value_or("")});
}

void announce(net::Context &context, const Resource &resource)
{
    if (!resource.realtimeType.empty()) {
        context.services().hub.publish(context.orgId(), resource.realtimeType);
    }
}

approvals::Facts namedFacts(const QJsonObject &record)
{
    // The first non-blank of these fields, tried in this order, serves as both name and title.
    for (const auto *field : {"customerDisplayName", "vendorDisplayName", "displayName", "name", "companyName"}) {
        const auto name = record.value(QLatin1String(field)).toString().trimmed();
        if (!name.isEmpty()) {
            return {.name = ss(name), .title = ss(name)};
        }
    }
    return {};
}

// A change of the resource as the approval engine weighs it: `record` is the
// record as it would be saved, `payload` what is held and applied later.
approvals::Change changeOf(store::Session &session, const Resource &resource, const std::string &orgId,
                           const char *action, const QJsonObject &record, QJsonObject payload,
                           const store::Document *current)
{
    return {.module = resource.module,
            .action = action,
            .targetId = current ? current->id : std::string(),
            .targetVersion = current ? current->version : 0,
            .payload = std::move(payload),
            .facts = [&session, &resource, &orgId, record] {
                return resource.approvalFacts ? resource.approvalFacts(session, orgId, record) : namedFacts(record);
            }};
}

} // namespace

std::int64_t limitOf(const net::Context &context, std::int64_t fallback)
{
    const auto text = context.query("limit");
    if (!text) {
        return fallback;
    }
    std::int64_t limit = 0;
    // The whole text must parse as an integer: "10x" and "0" are refused, and "9000" becomes 5000.
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), limit);
    if (ec != std::errc{} || end != text->data() + text->size() || limit < 1) {
        throw ApiError::invalidField("limit", "must be a whole number above 0");
    }
    return std::min(limit, kMaxLimit);
}

net::Handler listRecords(std::shared_ptr<const Resource> resource)
{
    return [resource](net::Context &context) {
        orgs::requireRight(context.membership(), resource->module, Action::View);
        const auto limit = limitOf(context, kDefaultLimit);
        auto filters = filtersOf(*resource, context.queryItems());
        // Roles that see only their own records get an extra owner filter, so no query item can
        // widen the list to others' records.
        if (orgs::seesOwnRecordsOnly(context.membership(), resource->module)) {
            filters.push_back({store::DocumentColumn::Owner, resource->ownerField, context.user().userId});
        }
        const auto documents = context.read([&](store::Session &session) {
            return store::listDocuments(session, context.orgId(), resource->kind, filters, limit);
        });
        QJsonArray records;
        for (const auto &document : documents) {
            records.append(recordOf(document));
        }
        return net::ok(records);
    };
}

net::Handler getRecord(std::shared_ptr<const Resource> resource)
{
    return [resource](net::Context &context) {
        orgs::requireRight(context.membership(), resource->module, Action::View);
        const auto document = context.read([&](store::Session &session) { return found(session, *resource, context); });
        // Ownership is checked after the read transaction, on the document it returned.
        requireOnRecord(context, *resource, Action::View, document);
        // Answers with the stored body text as it is, without parsing it.
        return net::okStored(document.body);
    };
}

QJsonObject insertRecord(store::Session &session, const Resource &resource, const std::string &orgId,
                         const std::string &userId, QJsonObject record, std::int64_t now)
{
    // The same new id is written under both `_id` and `id`.
    const auto id = randomId();
    record.insert("_id", qs(id));
    record.insert("id", qs(id));
    record.insert("version", 1);
    record.insert(qs(resource.ownerField), qs(userId));
    record.insert("createdAt", qs(isoTime(now)));
    record.insert("updatedAt", qs(isoTime(now)));
    // The number is stamped before complete runs, so complete sees the record's number.
    if (!resource.numberKey.empty()) {
        record.insert(qs(resource.numberField),
                      qs(takeNumber(session, orgId, resource.numberKey, resource.kind, now, record)));
    }
    if (resource.complete) {
        resource.complete({session, orgId, userId, now, nullptr}, record);
    }
    store::insertDocument(session, documentOf(resource, orgId, record, now, now));
    return record;
}

QJsonObject mergeRecord(store::Session &session, const Resource &resource, const std::string &orgId,
                        const std::string &userId, const std::string &id, const QJsonObject &changes,
                        const QJsonValue &sentVersion, std::int64_t now)
{
    const auto current = store::findDocument(session, orgId, resource.kind, id);
    if (!current) {
        throw ApiError::notFound();
    }
    // Without a sent version the current one is expected, so the save goes stale only if another
    // write lands on the row between this read and the update.
    const auto expected = sentVersion.isDouble() ? static_cast<std::int64_t>(sentVersion.toDouble()) : current->version;
    const auto before = recordOf(*current);
    auto merged = before;
    // A shallow merge: each top-level key in `changes` replaces the old value whole, nested
    // objects are not merged, and no key is removed.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        merged.insert(it.key(), it.value());
    }
    if (resource.complete) {
        // complete sees the merged record before version and updatedAt are bumped, with `before`
        // pointing at the unchanged record.
        resource.complete({session, orgId, userId, now, &before}, merged);
    }
    // Expected version 3 writes version 4, and the update succeeds only while the stored row still
    // has version 3.
    merged.insert("version", static_cast<double>(expected + 1));
    merged.insert("updatedAt", qs(isoTime(now)));
    const auto outcome =
        store::updateDocument(session, documentOf(resource, orgId, merged, current->createdAt, now), expected);
    if (outcome == store::UpdateOutcome::Stale) {
        throw ApiError::conflict("This record was changed by someone else. Reload it and try again.");
    }
    return merged;
}

QJsonValue versionOf(const QJsonObject &body)
{
    // A save that names the version it was made from is refused once another
    // save came between; one that names none applies to the current record.
    const auto sent = body.value("version");
    // An absent version is allowed; null, a string or any other non-number is refused.
    if (!sent.isUndefined() && !sent.isDouble()) {
        throw ApiError::invalidField("version", "must be a number");
    }
    return sent;
}

namespace {

// `creating`: every required field must be there; else only those the save names.
void requireFields(const Resource &resource, const QJsonObject &fields, bool creating)
{
    for (const auto &name : resource.requiredFields) {
        const auto value = fields.value(QString::fromStdString(name));
        // An update that leaves a required field out keeps the stored value; one that sends it
        // must send non-blank text.
        if (!creating && value.isUndefined()) {
            continue;
        }
        if (!value.isString() || value.toString().trimmed().isEmpty()) {
            throw ApiError::invalidField(name, "is required");
        }
    }
}

} // namespace

net::Handler createRecord(std::shared_ptr<const Resource> resource)
{
    return [resource](net::Context &context) {
        orgs::requireRight(context.membership(), resource->module, Action::Add);
        auto &services = context.services();
        const auto now = services.clock.nowMs();
        const auto fields = withoutServiceFields(*resource, context.body());
        requireFields(*resource, fields, true);
        std::optional<approvals::Outcome> held;
        const auto record = services.db.write([&](store::Session &session) {
            auto prepared = fields;
            if (resource->prepare) {
                resource->prepare(session, context.orgId(), prepared);
            }
            // The prepared fields serve both as the record the approval weighs and as the payload
            // held for later.
            held = approvals::holdIfRequired(
                session, approvals::askerOf(context),
                changeOf(session, *resource, context.orgId(), "create", prepared, prepared, nullptr));
            if (held) {
                // A held create stores no record; this empty object is never sent, since the
                // handler answers with the hold instead.
                return QJsonObject{};
            }
            return insertRecord(session, *resource, context.orgId(), context.user().userId, prepared, now);
        });
        if (held) {
            return approvals::answerHeld(context, *held);
        }
        announce(context, *resource);
        return net::created(record);
    };
}

net::Handler updateRecord(std::shared_ptr<const Resource> resource)
{
    return [resource](net::Context &context) {
        orgs::requireRight(context.membership(), resource->module, Action::Edit);
        auto &services = context.services();
        const auto now = services.clock.nowMs();
        const auto &body = context.body();
        const auto sentVersion = versionOf(body);
        const auto changes = withoutServiceFields(*resource, body);
        requireFields(*resource, changes, false);
        std::optional<approvals::Outcome> held;
        const auto record = services.db.write([&](store::Session &session) {
            const auto current = found(session, *resource, context);
            requireOnRecord(context, *resource, Action::Edit, current);
            auto prepared = changes;
            if (resource->prepare) {
                resource->prepare(session, context.orgId(), prepared);
            }
            // A held edit is tied to the version it was made from, so approving it
            // later never overwrites newer work; one made from an older version is
            // refused now, as a save would be.
            if (sentVersion.isDouble() && static_cast<std::int64_t>(sentVersion.toDouble()) != current.version) {
                throw ApiError::conflict("This record was changed by someone else. Reload it and try again.");
            }
            // This merge only feeds the approval facts; mergeRecord reads and merges again when
            // the change is applied.
            auto merged = recordOf(current);
            for (auto it = prepared.begin(); it != prepared.end(); ++it) {
                merged.insert(it.key(), it.value());
            }
            held = approvals::holdIfRequired(
                session, approvals::askerOf(context),
                changeOf(session, *resource, context.orgId(), "update", merged, prepared, &current));
            if (held) {
                return QJsonObject{};
            }
            // mergeRecord reads the document again in this transaction and checks its version
            // against sentVersion or the current one.
            return mergeRecord(session, *resource, context.orgId(), context.user().userId, context.param("id"),
                               prepared, sentVersion, now);
        });
        if (held) {
            return approvals::answerHeld(context, *held);
        }
        announce(context, *resource);
        return net::ok(record);
    };
}

net::Handler deleteRecord(std::shared_ptr<const Resource> resource)
{
    return [resource](net::Context &context) {
        orgs::requireRight(context.membership(), resource->module, Action::Delete);
        std::optional<approvals::Outcome> held;
        context.services().db.write([&](store::Session &session) {
            const auto current = found(session, *resource, context);
            requireOnRecord(context, *resource, Action::Delete, current);
            // A held delete carries the whole record as its payload and the current version as its
            // target version.
            const auto record = recordOf(current);
            held = approvals::holdIfRequired(
                session, approvals::askerOf(context),
                changeOf(session, *resource, context.orgId(), "delete", record, record, &current));
            if (!held) {
                store::deleteDocument(session, context.orgId(), resource->kind, context.param("id"));
            }
        });
        if (held) {
            return approvals::answerHeld(context, *held);
        }
        announce(context, *resource);
        // The answer echoes the id from the path.
        return net::ok(QJsonObject{{"_id", qs(context.param("id"))}}, "Deleted");
    };
}

approvals::Runner heldRecords(std::shared_ptr<const Resource> resource)
{
    auto apply = [resource](store::Session &session, const approvals::Request &request,
                            const approvals::Asker &decider) {
        // The payload is the held change: the prepared fields for a create or an update.
        auto payload = request.body.value("payload").toObject();
        if (request.action == "delete") {
            const auto current = store::findDocument(session, request.orgId, resource->kind, request.targetId);
            if (!current) {
                throw ApiError::notFound();
            }
            // A held delete is refused if the record was saved again after the request was made.
            if (current->version != request.targetVersion) {
                throw ApiError::conflict("This record was changed by someone else. Reload it and try again.");
            }
            store::deleteDocument(session, request.orgId, resource->kind, request.targetId);
            return QJsonObject{};
        }
        // prepare runs again at approval time, so the payload is checked against the data as it
        // stands then.
        if (resource->prepare) {
            resource->prepare(session, request.orgId, payload);
        }
        if (request.action == "create") {
            // The record is owned by the requester, not the decider, and is stamped with the
            // decision time.
            return insertRecord(session, *resource, request.orgId, request.requestedBy, payload, decider.now);
        }
        // Passing the held target version makes the merge stale if any save landed after the
        // request was made.
        return mergeRecord(session, *resource, request.orgId, request.requestedBy, request.targetId, payload,
                           static_cast<double>(request.targetVersion), decider.now);
    };
    return {.apply = apply, .numberField = resource->numberField, .realtimeTypes = {resource->realtimeType}};
}

std::shared_ptr<const Resource> addResource(net::Router &router, Resource declaration)
{
    // Each handler's closure shares ownership of the Resource, so it lives as long as the routes.
    auto resource = std::make_shared<const Resource>(std::move(declaration));
    const auto collection = "/api/" + resource->path;
    const auto item = collection + "/:id";
    // Only the two GET routes are marked readOnly; the item GET is also marked Runs::AtOnce.
    router.add({.method = "GET",
                .pattern = collection,
                .handler = listRecords(resource),
                .access = net::Access::Org,
                .readOnly = true});
    router.add({"POST", collection, createRecord(resource), net::Access::Org});
    router.add({.method = "GET",
                .pattern = item,
                .handler = getRecord(resource),
                .access = net::Access::Org,
                .readOnly = true,
                .runs = net::Runs::AtOnce});
    router.add({"PUT", item, updateRecord(resource), net::Access::Org});
    router.add({"DELETE", item, deleteRecord(resource), net::Access::Org});
    return resource;
}

} // namespace tamarel::server::resources
