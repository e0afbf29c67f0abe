/*
 * Takes, lists, loads and restores an organization's backups in org_backups, one row per
 * organization and slot. takeBackup reads the table rows and the organization record in one read
 * transaction and adds the time. It counts the sheets the workbook would have, compresses the JSON
 * and upserts it into today's slot; on failure it upserts a failed row instead and rethrows.
 * loadBackup reverses the compression for a successful slot. restoreBackup writes the rows back in
 * the caller's transaction while keeping the organization's present access settings.
 */
#include "server/backups/Backups.h"

#include "server/backups/OrgTables.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/orgs/Organizations.h"
#include "server/store/Bytes.h"
#include "server/store/Database.h"

#include <QJsonDocument>

#include <exception>

namespace tamarel::server::backups {

namespace {

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;
constexpr std::int64_t kUaeOffsetMs = 4 * 60 * 60 * 1000;

// Access to the organization, which a restore never takes back.
constexpr const char *kAccessFields[] = {"rolePermissions", "customRoles", "rolesVersion"};

// One sheet per document kind and per other table that holds rows.
int collectionsOf(const QJsonObject &snapshot)
{
    int count = 0;
    for (const auto &item : snapshot.value("tables").toArray()) {
        const auto table = item.toObject();
        const auto rows = table.value("rows").toArray();
        if (table.value("name").toString() != "documents") {
            // Tables other than documents count once if they hold any rows, matching the
            // workbook's skipping of empty tables.
            count += rows.isEmpty() ? 0 : 1;
            continue;
        }
        // Documents count once per distinct kind, since each kind gets its own sheet; for example,
        // rows of kinds invoice, bill and invoice count as 2.
        const auto kindAt = table.value("columns").toArray().toVariantList().indexOf(QStringLiteral("kind"));
        QStringList kinds;
        for (const auto &row : rows) {
            const auto kind = row.toArray().at(kindAt).toString();
            if (!kinds.contains(kind)) {
                kinds.append(kind);
            }
        }
        count += static_cast<int>(kinds.size());
    }
    return count;
}

void storeSlot(store::Session &session, const std::string &orgId, int slot, std::int64_t takenAt,
               std::int64_t sizeBytes, int collections, const std::string &status, const std::string &error,
               const std::optional<std::string> &content)
{
    const auto dialect = session.dialect();
    const std::string bytes(store::bytesParameter(dialect));
    const store::Value stored = content ? store::bytesValue(dialect, *content) : store::Value(nullptr);
    // Upsert on (org_id, slot): a slot used thirty days earlier is overwritten in place, whether
    // it succeeded or failed. The bytes placeholder depends on the dialect, and a failed backup
    // stores null content.
    session.execute("INSERT INTO org_backups (org_id, slot, taken_at, size_bytes, collections, status, error, content) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, " +
                        bytes +
                        ") ON CONFLICT (org_id, slot) DO UPDATE SET taken_at = excluded.taken_at, "
                        "size_bytes = excluded.size_bytes, collections = excluded.collections, "
                        "status = excluded.status, error = excluded.error, content = excluded.content",
                    {orgId, std::int64_t{slot}, takenAt, sizeBytes, std::int64_t{collections}, status, error, stored});
}

} // namespace

std::int64_t uaeDayNumber(std::int64_t nowMs)
{
    // The UAE is four hours ahead of UTC, so the offset is added before dividing. For example,
    // 21:00 UTC on one day is 01:00 on the next UAE day and counts as that day.
    return (nowMs + kUaeOffsetMs) / kDayMs;
}

int slotOfDay(std::int64_t uaeDayNumber)
{
    // Day 20437 gives 20437 % 30 = 7, which is slot 8; slots run from 1 to 30.
    return static_cast<int>(uaeDayNumber % kSlots) + 1;
}

void takeBackup(store::Database &db, const std::string &orgId, std::int64_t nowMs)
{
    // The slot is fixed from nowMs before any work starts, so the failure row below lands in the
    // same slot.
    const auto slot = slotOfDay(uaeDayNumber(nowMs));
    try {
        // Reading every table and the organization record in one read transaction gives a snapshot
        // of a single moment.
        auto snapshot = db.read([&](store::Session &session) {
            auto rows = snapshotRows(session, orgId);
            rows.insert("organization", orgs::loadOrganization(session, orgId).body);
            return rows;
        });
        snapshot.insert("takenAt", qs(isoTime(nowMs)));
        const auto collections = collectionsOf(snapshot);
        // Compressed with qCompress at level 6, and size_bytes records the compressed size. The
        // content is stored in a separate write transaction, after the read one has finished.
        const auto packed = qCompress(QJsonDocument(snapshot).toJson(QJsonDocument::Compact), 6).toStdString();
        db.write([&](store::Session &session) {
            storeSlot(session, orgId, slot, nowMs, static_cast<std::int64_t>(packed.size()), collections, "success", "",
                      packed);
        });
    } catch (const std::exception &error) {
        db.write([&](store::Session &session) {
            storeSlot(session, orgId, slot, nowMs, 0, 0, "failed", error.what(), std::nullopt);
        });
        // Rethrown after the failed row is stored, so callers such as runBackup still see the
        // error.
        throw;
    }
}

QJsonArray listBackups(store::Session &session, const std::string &orgId)
{
    QJsonArray list;
    for (const auto &row : session.query("SELECT slot, taken_at, size_bytes, collections, status, error "
                                         "FROM org_backups WHERE org_id = ? ORDER BY taken_at DESC",
                                         {orgId})) {
        QJsonObject backup{{"slot", static_cast<double>(row.integer(0))},
                           {"uploadedAt", qs(isoTime(row.integer(1)))},
                           {"sizeBytes", static_cast<double>(row.integer(2))},
                           {"collections", static_cast<double>(row.integer(3))},
                           {"status", qs(row.text(4))}};
        // The error field appears only when the stored error text is non-empty.
        if (!row.text(5).empty()) {
            backup.insert("error", qs(row.text(5)));
        }
        list.append(backup);
    }
    return list;
}

std::optional<QJsonObject> loadBackup(store::Session &session, const std::string &orgId, int slot)
{
    // The content is selected as hex text through the dialect's hexColumn and decoded back, so
    // both databases return the same form.
    const auto rows = session.query(std::string("SELECT ") + store::hexColumn(session.dialect(), "content") +
                                        " FROM org_backups WHERE org_id = ? AND slot = ? AND status = 'success' "
                                        "AND content IS NOT NULL",
                                    {orgId, std::int64_t{slot}});
    if (rows.empty()) {
        return std::nullopt;
    }
    const auto packed = QByteArray::fromStdString(store::hexDecode(rows.front().text(0)));
    QJsonParseError error{};
    const auto document = QJsonDocument::fromJson(qUncompress(packed), &error);
    // qUncompress yields an empty array for data it cannot unpack, which then fails to parse. A
    // parse error and a non-object document both throw.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw std::runtime_error("the backup in slot " + std::to_string(slot) + " cannot be read");
    }
    return document.object();
}

void restoreBackup(store::Session &session, const std::string &orgId, const QJsonObject &snapshot, std::int64_t nowMs)
{
    auto organization = orgs::loadOrganization(session, orgId, true);
    auto body = snapshot.value("organization").toObject();
    // Each access field is dropped from the snapshot's record and replaced with its current value,
    // or left absent if the organization has none now.
    for (const auto *field : kAccessFields) {
        const auto key = QLatin1String(field);
        body.remove(key);
        if (organization.body.contains(key)) {
            body.insert(key, organization.body.value(key));
        }
    }
    // Rows are restored before the organization record is saved, both inside the caller's
    // transaction.
    restoreRows(session, orgId, snapshot);
    organization.body = body;
    orgs::saveOrganization(session, organization, nowMs);
}

} // namespace tamarel::server::backups
