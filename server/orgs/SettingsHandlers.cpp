/*
 * Serves the organization's settings document, kept under "settings" in the organization record.
 * Reads return it as stored. A save needs the Manage right and merges the sent keys in one write
 * transaction, checking the settings' own version before the merge and advancing it after.
 */
#include "server/orgs/SettingsHandlers.h"

#include "server/core/Clock.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/orgs/OrgSettings.h"
#include "server/orgs/Organizations.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

namespace tamarel::server::orgs {

net::HttpResponse getSettings(net::Context &context)
{
    const auto &orgId = context.orgId();
    return net::ok(context.services().db.read(
        [&](store::Session &session) { return settingsOf(loadOrganization(session, orgId).body); }));
}

net::HttpResponse updateSettings(net::Context &context)
{
    requireRight(context.membership(), OrgRight::Manage);
    const auto &body = context.body();
    const auto &orgId = context.orgId();
    const auto now = context.services().clock.nowMs();
    return net::ok(context.services().db.write([&](store::Session &session) {
        auto organization = loadOrganization(session, orgId, true);
        auto settings = settingsOf(organization.body);
        // A record saved before settings carried a version counts as version 1, so its first save
        // stores 2.
        const auto version = settings.value("version").toInteger(1);
        checkVersion(body, version);
        settings = withChanges(settings, body);
        // Stored as a double because JSON numbers are doubles; the reply returns the new version
        // for the next save to send.
        settings.insert("version", static_cast<double>(version + 1));
        organization.body.insert("settings", settings);
        saveOrganization(session, organization, now);
        return settings;
    }),
                   "Settings saved");
}

} // namespace tamarel::server::orgs
