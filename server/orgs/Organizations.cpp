/*
 * Stores each organization as one row: the record as JSON in `body`, its name copied to a column,
 * and a `version` column for optimistic concurrency. Images live apart in organization_images,
 * keyed by kind. Callers load with loadOrganization, change `body`, and save with
 * saveOrganization. The save's update matches only the version that was loaded, and then the
 * version held in memory is advanced. organizationRecord turns a loaded organization into the
 * shape the client reads, filling defaults for records stored without some fields.
 */
#include "server/orgs/Organizations.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/notifications/Notifications.h"
#include "server/orgs/Memberships.h"
#include "server/orgs/OrgSettings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tamarel::server::orgs {

namespace {

// Header and footer heights in percent, shared by new records and by the defaults of
// organizationRecord.
constexpr int kDefaultTopPad = 13;
constexpr int kDefaultBottomPad = 8;

const char *imageKind(Image image)
{
    // Any value other than Letterhead maps to "stamp".
    return image == Image::Letterhead ? "letterhead" : "stamp";
}

} // namespace

Organization insertOrganization(store::Session &session, const Principal &creator, const std::string &name,
                                const std::string &description, std::int64_t now)
{
    Organization organization{randomId(),
                              QJsonObject{{"name", qs(name)},
                                          {"description", qs(description)},
                                          {"address", ""},
                                          {"trn", ""},
                                          {"baseCurrency", "AED"},
                                          {"rolePermissions", QJsonObject{}},
                                          {"customRoles", QJsonArray{"sales_rep"}},
                                          {"letterheadTopPad", kDefaultTopPad},
                                          {"letterheadBottomPad", kDefaultBottomPad},
                                          {"settings", defaultSettings()},
                                          {"createdBy", qs(creator.userId)},
                                          {"createdAt", qs(isoTime(now))}},
                              1};
    // The literal version 1 matches the version given to the Organization above, so the first save
    // expects 1 and writes 2.
    session.execute("INSERT INTO organizations (id, name, body, version, created_by, created_at, updated_at) "
                    "VALUES (?, ?, ?, 1, ?, ?, ?)",
                    {organization.id, name, toJson(organization.body), creator.userKey, now, now});
    // The creator becomes the first member, with the owner role, inside the caller's transaction.
    addMember(session, organization.id, creator.userKey, "owner", "", now);
    return organization;
}

Organization loadOrganization(store::Session &session, const std::string &orgId, bool forUpdate)
{
    // Only Postgres gets a row lock. On other dialects, the version condition in saveOrganization
    // still refuses a save whose version no longer matches.
    const bool lock = forUpdate && session.dialect() == store::Dialect::Postgres;
    const auto rows = session.query(lock ? "SELECT body, version FROM organizations WHERE id = ? FOR UPDATE"
                                         : "SELECT body, version FROM organizations WHERE id = ?",
                                    {orgId});
    if (rows.empty()) {
        throw ApiError::notFound("Organization not found");
    }
    return Organization{orgId, QJsonDocument::fromJson(QByteArray::fromStdString(rows.front().text(0))).object(),
                        rows.front().integer(1)};
}

void saveOrganization(store::Session &session, Organization &organization, std::int64_t now)
{
    // updatedAt is written into the body before the update, so the JSON and the updated_at column
    // carry the same time.
    organization.body.insert("updatedAt", qs(isoTime(now)));
    const auto changed = session.execute(
        "UPDATE organizations SET name = ?, body = ?, version = ?, updated_at = ? WHERE id = ? AND version = ?",
        {ss(organization.body.value("name").toString()), toJson(organization.body), organization.version + 1, now,
         organization.id, organization.version});
    // No changed row means the row is gone or another save raised the version first; either way
    // the save becomes a 409.
    if (changed != 1) {
        throw ApiError::conflict("The organization was changed by someone else. Reload it and try again.");
    }
    // The version is advanced only after the row changed, so organizationRecord reports the
    // version now stored.
    ++organization.version;
}

void deleteOrganization(store::Session &session, const std::string &orgId)
{
    // Notifications are removed by their own call before the organization row is deleted.
    notifications::removeOrganizationNotifications(session, orgId);
    // Memberships, invitations, documents, counters, files and images go with it.
    session.execute("DELETE FROM organizations WHERE id = ?", {orgId});
}

void checkVersion(const QJsonObject &body, std::int64_t current)
{
    const auto sent = body.value("version");
    if (sent.isUndefined() || sent.isNull()) {
        return;
    }
    if (!sent.isDouble()) {
        throw ApiError::invalidField("version", "must be a number");
    }
    // A fractional version is truncated before the comparison, so 3.7 matches version 3.
    if (static_cast<std::int64_t>(sent.toDouble()) != current) {
        throw ApiError::conflict("This was changed by someone else in the meantime. Reload and try again.");
    }
}

QJsonObject organizationRecord(const Organization &organization, const std::string &role)
{
    auto record = organization.body;
    // The settings document is left out of the record the client reads.
    record.remove("settings");
    record.insert("_id", qs(organization.id));
    record.insert("role", qs(role));
    // JSON numbers are doubles, hence the cast.
    record.insert("version", static_cast<double>(organization.version));
    // Records stored without these fields, or with values of the wrong type, read with the same
    // defaults insertOrganization writes.
    if (!record.value("rolePermissions").isObject()) {
        record.insert("rolePermissions", QJsonObject{});
    }
    if (!record.value("customRoles").isArray()) {
        record.insert("customRoles", QJsonArray{"sales_rep"});
    }
    if (record.value("baseCurrency").toString().isEmpty()) {
        record.insert("baseCurrency", "AED");
    }
    if (!record.value("letterheadTopPad").isDouble()) {
        record.insert("letterheadTopPad", kDefaultTopPad);
    }
    if (!record.value("letterheadBottomPad").isDouble()) {
        record.insert("letterheadBottomPad", kDefaultBottomPad);
    }
    return record;
}

void setImage(store::Session &session, const std::string &orgId, Image image, const std::string &dataUrl,
              std::int64_t now)
{
    if (dataUrl.empty()) {
        session.execute("DELETE FROM organization_images WHERE org_id = ? AND kind = ?", {orgId, imageKind(image)});
        return;
    }
    // Replaces any earlier image of the same kind, so an organization holds at most one letterhead
    // and one stamp. The ON CONFLICT target needs a unique index on (org_id, kind).
    session.execute("INSERT INTO organization_images (org_id, kind, data_url, updated_at) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT (org_id, kind) DO UPDATE SET data_url = excluded.data_url, "
                    "updated_at = excluded.updated_at",
                    {orgId, std::string(imageKind(image)), dataUrl, now});
}

void addImages(store::Session &session, const std::string &orgId, QJsonObject &record)
{
    // Both keys are set empty first, so a kind with no row still appears.
    record.insert("letterheadImage", "");
    record.insert("stampImage", "");
    for (const auto &row : session.query("SELECT kind, data_url FROM organization_images WHERE org_id = ?", {orgId})) {
        // Any kind other than "letterhead" is read as the stamp.
        record.insert(row.text(0) == "letterhead" ? "letterheadImage" : "stampImage", qs(row.text(1)));
    }
}

} // namespace tamarel::server::orgs
