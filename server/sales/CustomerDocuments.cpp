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

std::string fileIdOf(const QJsonObject &body)
{
    if (const auto id = optionalString(body, "fileId"); id && !id->empty()) {
        return *id;
    }
    const auto url = optionalString(body, "url");
    const auto id = url ? files::fileIdOfUrl(*url) : std::nullopt;
    if (!id) {
        throw ApiError::invalidField("url", "only documents kept by this service can be attached");
    }
    return *id;
}

} // namespace

net::HttpResponse attachCustomerDocument(net::Context &context, const resources::Resource &customers)
{
    orgs::requireRight(context.membership(), customers.module, orgs::Action::Edit);
    const auto &body = context.body();
    const auto fileId = fileIdOf(body);
    const auto name = optionalString(body, "name").value_or("");
    const auto type = optionalString(body, "type");
    const auto description = optionalString(body, "description").value_or("");
    auto &services = context.services();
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
        const QJsonObject added{{"_id", qs(randomId())},
                                {"fileId", qs(file->id)},
                                {"name", qs(name.empty() ? file->name : name)},
                                {"type", qs(type.value_or(file->docType))},
                                {"url", qs(files::fileUrl(file->id))},
                                {"size", static_cast<double>(file->size)},
                                {"uploadDate", qs(isoTime(now))},
                                {"status", "uploaded"},
                                {"description", qs(description)}};
        auto documents = resources::recordOf(*customer).value("documents").toArray();
        documents.append(added);
        resources::mergeRecord(session, customers, context.orgId(), customer->id, {{"documents", documents}},
                               QJsonValue(), now);
        return added;
    });
    services.hub.publish(context.orgId(), customers.realtimeType);
    return net::created(entry);
}

} // namespace tamarel::server::sales
