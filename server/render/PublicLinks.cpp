/*
 * Creates and revokes a record's public token. Both handlers go through changeLink, which checks
 * the module's Edit right, finds the document inside one write, checks the right again against its
 * owner and merges a body holding only publicToken. Afterwards it notifies the organization's
 * realtime subscribers when the resource has a realtime type. keepPublicTokenOut drops the token
 * from bodies saved the ordinary way.
 */
#include "server/render/PublicLinks.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/core/PublicLink.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Database.h"
#include "server/store/Documents.h"

namespace tamarel::server::render {

namespace {

constexpr const char *kTokenField = "publicToken";

// Sets the record's token (null: revoked) for a member who may edit it, and tells the organization.
QJsonObject changeLink(net::Context &context, const resources::Resource &resource, const QJsonValue &token)
{
    const auto &member = context.membership();
    orgs::requireRight(member, resource.module, orgs::Action::Edit);
    auto &services = context.services();
    // The time is read once, before the write, and passed to mergeRecord.
    const auto now = services.clock.nowMs();
    const auto record = services.db.write([&](store::Session &session) {
        const auto document = store::findDocument(session, context.orgId(), resource.kind, context.param("id"));
        if (!document) {
            throw ApiError::notFound();
        }
        orgs::requireRight(member, resource.module, orgs::Action::Edit,
                           orgs::RecordOwnership{context.user().userId, document->owner.value_or("")});
        return resources::mergeRecord(session, resource, context.orgId(), context.user().userId, document->id,
                                      QJsonObject{{QLatin1String(kTokenField), token}}, QJsonValue::Undefined, now);
    });
    // The notice is published only after the write returns, so a write that throws notifies no
    // one.
    if (!resource.realtimeType.empty()) {
        services.hub.publish(context.orgId(), resource.realtimeType);
    }
    return record;
}

} // namespace

net::Handler sharePublicLink(std::shared_ptr<const resources::Resource> resource, const PublicKind &kind)
{
    return [resource, &kind](net::Context &context) {
        const auto &config = context.services().config;
        // This check runs before changeLink, so a service with no public address refuses before
        // any token is replaced.
        requirePublicAddress(config);
        const auto record = changeLink(context, *resource, qs(randomToken()));
        // The answer's token is read back from the merged record rather than taken from the
        // generated value.
        const auto token = record.value(QLatin1String(kTokenField)).toString();
        const auto url = publicLink(config, kind.printed.filePrefix, ss(token));
        return net::ok(QJsonObject{{QLatin1String(kTokenField), token}, {"url", qs(url)}}, "Public link created");
    };
}

net::Handler revokePublicLink(std::shared_ptr<const resources::Resource> resource)
{
    return [resource](net::Context &context) {
        // Revoking merges a JSON null as the token, and the answer names only the record's id.
        changeLink(context, *resource, QJsonValue::Null);
        return net::ok(QJsonObject{{"_id", qs(context.param("id"))}}, "Public link revoked");
    };
}

void keepPublicTokenOut(store::Session &, const std::string &, QJsonObject &fields)
{
    // The key is dropped from the incoming fields whether it held a token, null or any other
    // value.
    fields.remove(QLatin1String(kTokenField));
}

} // namespace tamarel::server::render
