/*
 * Ties the entries of a customer's `documents` list to files the organization has stored. fileIdOf
 * turns an entry into a file id. attachCustomerDocument appends one entry inside its own write
 * transaction through mergeRecord. settleCustomerDocuments rewrites a whole sent list inside the
 * caller's session. Both look up files within the organization, and both take the address and size
 * from the stored file.
 */
#include "server/sales/CustomerDocuments.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/files/StoredFiles.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Records.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Database.h"

namespace tamarel::server::sales {

namespace {

std::string fileIdOf(const QJsonObject &body, const char *field)
{
    // A non-empty fileId wins; url is read only when fileId is missing or empty.
    if (const auto id = body.value("fileId").toString().toStdString(); !id.empty()) {
        return id;
    }
    // fileIdOfUrl gives no id for an address that is not the service's own, and the refusal names
    // the `field` the caller chose.
    const auto id = files::fileIdOfUrl(body.value("url").toString().toStdString());
    if (!id) {
        throw ApiError::invalidField(field, "only documents kept by this service can be attached");
    }
    return *id;
}

} // namespace

net::HttpResponse attachCustomerDocument(net::Context &context, const resources::Resource &customers)
{
    // Checked twice: here for the module before any work is done, and again once the customer is
    // loaded, with its owner, so a role limited to its own records is refused on anyone else's
    // customer.
    orgs::requireRight(context.membership(), customers.module, orgs::Action::Edit);
    const auto &body = context.body();
    // Resolved before the transaction, so a foreign address is refused before anything is read.
    const auto fileId = fileIdOf(body, "url");
    const auto name = optionalString(body, "name").value_or("");
    const auto type = optionalString(body, "type");
    const auto description = optionalString(body, "description").value_or("");
    auto &services = context.services();
    // One clock reading serves both uploadDate and the merge's timestamps.
    const auto now = services.clock.nowMs();
    const auto entry = services.db.write([&](store::Session &session) {
        const auto customer = store::findDocument(session, context.orgId(), customers.kind, context.param("id"));
        if (!customer) {
            throw ApiError::notFound("Customer not found");
        }
        orgs::requireRight(context.membership(), customers.module, orgs::Action::Edit,
                           orgs::RecordOwnership{context.user().userId, customer->owner.value_or("")});
        const auto file = files::findFile(session, context.orgId(), fileId, false);
        if (!file) {
            throw ApiError::notFound("Document not found");
        }
        // Each entry gets a fresh random _id. Name and type fall back to the stored file's own
        // values, while url and size always come from the file.
        const QJsonObject added{{"_id", qs(randomId())},
                                {"fileId", qs(file->id)},
                                {"name", qs(name.empty() ? file->name : name)},
                                {"type", qs(type.value_or(file->docType))},
                                {"url", qs(files::fileUrl(file->id))},
                                {"size", static_cast<double>(file->size)},
                                {"uploadDate", qs(isoTime(now))},
                                {"status", "uploaded"},
                                {"description", qs(description)}};
        // The current list is read and appended to in the same transaction, then written back
        // whole as the `documents` change.
        auto documents = resources::recordOf(*customer).value("documents").toArray();
        documents.append(added);
        // An undefined version means "current", so this merge raises no 409 for a stale version.
        resources::mergeRecord(session, customers, context.orgId(), context.user().userId, customer->id,
                               {{"documents", documents}}, QJsonValue(), now);
        return added;
    });
    // Published once the write has returned without throwing, so listeners hear only of a change
    // that went through.
    services.hub.publish(context.orgId(), customers.realtimeType);
    return net::created(entry);
}

void settleCustomerDocuments(store::Session &session, const std::string &orgId, QJsonObject &fields)
{
    const auto sent = fields.value("documents");
    // An absent or null `documents` leaves the field out of the change, so an update that omits it
    // does not touch the stored list.
    if (sent.isUndefined() || sent.isNull()) {
        return;
    }
    if (!sent.isArray()) {
        throw ApiError::invalidField("documents", "must be a list");
    }
    QJsonArray settled;
    // A single bad entry refuses the whole save; no part of the list is kept.
    for (const auto &value : sent.toArray()) {
        if (!value.isObject()) {
            throw ApiError::invalidField("documents", "each document must be an object");
        }
        auto entry = value.toObject();
        const auto file = files::findFile(session, orgId, fileIdOf(entry, "documents"), false);
        if (!file) {
            throw ApiError::invalidField("documents", "a listed document was not found");
        }
        // Other keys of the entry stay as sent; fileId, url and size are overwritten from the
        // stored file.
        entry.insert("fileId", qs(file->id));
        entry.insert("url", qs(files::fileUrl(file->id)));
        entry.insert("size", static_cast<double>(file->size));
        // The sent name is kept unless it is empty, in which case the file's name is used.
        if (entry.value("name").toString().isEmpty()) {
            entry.insert("name", qs(file->name));
        }
        settled.append(entry);
    }
    // The settled list replaces the sent one in the fields that are about to be saved.
    fields.insert("documents", settled);
}

} // namespace tamarel::server::sales
