#include "server/orgs/OrganizationHandlers.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/orgs/Memberships.h"
#include "server/store/Database.h"

namespace tamarel::server::orgs {

net::HttpResponse listOrganizations(net::Context &context)
{
    const auto &user = context.user();
    return net::ok(
        context.services().db.read([&](store::Session &session) { return organizationsOf(session, user.userKey); }));
}

net::HttpResponse createOrganization(net::Context &context)
{
    auto fields = context.body();
    const auto name = requiredString(fields, "name");
    fields.insert("name", qs(name));
    // Who holds which role is the service's to record, never the body's.
    for (const auto *owned : {"_id", "createdBy", "createdAt", "updatedAt", "version", "members"}) {
        fields.remove(QLatin1String(owned));
    }
    const auto now = context.services().clock.nowMs();
    const auto organization = context.services().db.write(
        [&](store::Session &session) { return insertOrganization(session, context.user(), fields, now); });
    return net::created(organization, "Organization created");
}

} // namespace tamarel::server::orgs
