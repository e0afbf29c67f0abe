/*
 * HTTP handlers for an organization's backups: listing its slots with the next scheduled run,
 * taking a backup now, downloading a slot as a spreadsheet and restoring one. Each handler first
 * requires the Manage right on the caller's membership and works only on the organization of the
 * request context. slotOf and storedBackup turn a bad slot or an empty one into API errors before
 * any work is done. A restore also needs two confirmations, and after its write it publishes a
 * reload event for every data type so that open screens refresh.
 */
#include "server/backups/BackupHandlers.h"

#include "server/backups/BackupSchedule.h"
#include "server/backups/BackupWorkbook.h"
#include "server/backups/Backups.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/documents/DocumentKind.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Organizations.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

#include <charconv>
#include <set>

namespace tamarel::server::backups {

namespace {

using orgs::OrgRight;

// Parses the :slot route parameter strictly: the whole text must be a decimal number from 1 to
// kSlots. So "7" passes, while "7a", " 7", "+7", "0" and "31" are refused with a field error.
int slotOf(const net::Context &context)
{
    const auto &text = context.param("slot");
    int slot = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), slot);
    if (error != std::errc{} || end != text.data() + text.size() || slot < 1 || slot > kSlots) {
        throw ApiError::invalidField("slot", "must be a slot from 1 to 30");
    }
    return slot;
}

// A slot that is empty, failed or without content gives a 404. A stored snapshot that cannot be
// decompressed or parsed surfaces as the error loadBackup throws.
QJsonObject storedBackup(net::Context &context, int slot)
{
    auto snapshot =
        context.services().db.read([&](store::Session &session) { return loadBackup(session, context.orgId(), slot); });
    if (!snapshot) {
        throw ApiError::notFound("No successful backup in slot " + std::to_string(slot));
    }
    return *snapshot;
}

// Everything may have changed: every screen of the organization reloads.
void announceRestore(net::Context &context)
{
    // A std::set, so a type named both here and by a document kind is published only once.
    std::set<std::string> types{"accounts_updated",    "journal_entries_updated", "stocks_updated",
                                "adjustments_updated", "customers_updated",       "vendors_updated"};
    for (const auto &kind : documents::documentKinds()) {
        if (!kind.realtimeType.empty()) {
            types.insert(kind.realtimeType);
        }
    }
    for (const auto &type : types) {
        context.services().hub.publish(context.orgId(), type);
    }
}

} // namespace

net::HttpResponse listBackups(net::Context &context)
{
    orgs::requireRight(context.membership(), OrgRight::Manage);
    auto &services = context.services();
    const auto now = services.clock.nowMs();
    const auto backups =
        services.db.read([&](store::Session &session) { return backups::listBackups(session, context.orgId()); });
    const auto next = nextRun(services.db, now);
    return net::ok(QJsonObject{{"backups", backups},
                               {"todaySlot", slotOfDay(uaeDayNumber(now))},
                               {"nextScheduledSlot", next.slot},
                               {"nextScheduledLabel", qs(next.label)}});
}

net::HttpResponse runBackup(net::Context &context)
{
    orgs::requireRight(context.membership(), OrgRight::Manage);
    auto &services = context.services();
    try {
        takeBackup(services.db, context.orgId(), services.clock.nowMs());
    } catch (const ApiError &) {
        // API errors pass through unchanged. Any other failure becomes a 500 carrying its text,
        // and takeBackup has already recorded that failure in the slot.
        throw;
    } catch (const std::exception &error) {
        throw ApiError(500, std::string("Backup failed: ") + error.what());
    }
    return net::ok(QJsonObject{{"slot", slotOfDay(uaeDayNumber(services.clock.nowMs()))}}, "Backup completed");
}

net::HttpResponse downloadBackup(net::Context &context)
{
    orgs::requireRight(context.membership(), OrgRight::Manage);
    const auto slot = slotOf(context);
    net::HttpResponse response;
    response.body = backupWorkbook(storedBackup(context, slot));
    response.contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    response.headers.emplace_back("Content-Disposition",
                                  "attachment; filename=\"backup-slot-" + std::to_string(slot) + ".xlsx\"");
    return response;
}

net::HttpResponse restoreBackup(net::Context &context)
{
    orgs::requireRight(context.membership(), OrgRight::Manage);
    const auto slot = slotOf(context);
    const auto &body = context.body();
    // Only the JSON value true confirms a restore; "true" or 1 does not.
    if (body.value("confirm") != QJsonValue(true)) {
        throw ApiError::invalidField("confirm", "A restore must be confirmed");
    }
    // The snapshot is loaded and decompressed before the write transaction opens.
    const auto snapshot = storedBackup(context, slot);
    auto &services = context.services();
    const auto now = services.clock.nowMs();
    services.db.write([&](store::Session &session) {
        // The typed confirmation names the organization being overwritten.
        const auto name = orgs::loadOrganization(session, context.orgId(), true).body.value("name").toString();
        // Both names are trimmed, so surrounding spaces don't matter but case does. A mismatch
        // throws before restoreBackup is reached, so nothing is restored.
        if (body.value("confirmName").toString().trimmed() != name.trimmed()) {
            throw ApiError::invalidField("confirmName", "Type the organization's name to confirm the restore");
        }
        backups::restoreBackup(session, context.orgId(), snapshot, now);
    });
    // Published only after the write has returned.
    announceRestore(context);
    return net::ok(QJsonObject{{"slot", slot}}, "Restore complete");
}

} // namespace tamarel::server::backups
