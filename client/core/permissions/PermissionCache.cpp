/*
 * Keeps per-organization permission records in memory and mirrors all of them as one JSON object
 * in the key-value store. The constructor reads that object back, seed() fills records from an
 * organization list, and load() serves a cached record of the current user or asks the service,
 * queuing every caller for one organization behind one request. Each stored change writes the
 * whole set again and emits changed().
 */
#include "core/permissions/PermissionCache.h"

#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/storage/KeyValueStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace tamarel::core {
namespace {

QStringList customRoles(const QJsonValue &value)
{
    QStringList out;
    for (const QJsonValue &v : value.toArray()) {
        if (v.isString())
            out << v.toString();
    }
    // An empty, missing or all-non-string list gives ["sales_rep"], so a record always names at
    // least one role.
    return out.isEmpty() ? QStringList{QStringLiteral("sales_rep")} : out;
}

} // namespace

QJsonObject PermissionRecord::toJson() const
{
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("role"), role},
            {QStringLiteral("perms"), perms},
            {QStringLiteral("roles"), QJsonArray::fromStringList(roles)}};
}

PermissionRecord PermissionRecord::fromJson(const QString &orgId, const QJsonObject &json)
{
    // The organization id comes from the storage key, not from the stored object, which toJson
    // never writes.
    return {orgId, json.value(u"userId").toString(), json.value(u"role").toString(), json.value(u"perms").toObject(),
            customRoles(json.value(u"roles"))};
}

PermissionCache::PermissionCache(KeyValueStore &persistent, AuthStore &auth, ServiceClient &service, QObject *parent)
    : QObject(parent)
    , m_persistent(persistent)
    , m_auth(auth)
    , m_service(service)
{
    // A missing or unreadable value parses to an empty object, so the cache starts empty.
    const QJsonObject stored =
        QJsonDocument::fromJson(m_persistent.get(QString::fromLatin1(kStorageKey)).value_or(QString()).toUtf8())
            .object();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        m_records.insert(it.key(), PermissionRecord::fromJson(it.key(), it.value().toObject()));
}

std::optional<PermissionRecord> PermissionCache::cached(const QString &orgId) const
{
    const auto it = m_records.constFind(orgId);
    if (it == m_records.cend())
        return std::nullopt;
    // A record with no user id still counts; one saved for a different user is hidden.
    if (!it->userId.isEmpty() && it->userId != m_auth.currentUserId())
        return std::nullopt;
    return *it;
}

void PermissionCache::load(const QString &orgId, bool force, QObject *context,
                           std::function<void(const PermissionRecord &)> done)
{
    // Answers go through a guard so that a closed screen never sees them.
    auto deliver = [context = QPointer<QObject>(context), done = std::move(done)](const PermissionRecord &r) {
        if (context)
            done(r);
    };
    if (orgId.isEmpty()) {
        deliver(PermissionRecord{});
        return;
    }
    if (!force) {
        const auto record = cached(orgId);
        // Here, unlike cached(), the user id must match exactly, so a record saved without one
        // still triggers a request.
        if (record && record->userId == m_auth.currentUserId()) {
            deliver(*record);
            return;
        }
    }
    const bool underWay = m_waiting.contains(orgId);
    // The first caller for an organization sends the request; later callers only join the waiting
    // list and receive the same record.
    m_waiting[orgId].append(deliver);
    if (underWay)
        return;
    m_service.get(QStringLiteral("/api/organizations/%1").arg(QString::fromLatin1(QUrl::toPercentEncoding(orgId))),
                  this, [this, orgId](const ServiceReply &reply) {
                      // A failed reply leaves this record: the organization id and ["sales_rep"]
                      // with no user, role or rules; it reaches the waiting callers but is not
                      // stored, and changed() is not emitted.
                      PermissionRecord record{orgId, {}, {}, {}, {QStringLiteral("sales_rep")}};
                      if (reply.ok()) {
                          const QJsonObject data = reply.data().toObject();
                          record = {orgId, m_auth.currentUserId(), data.value(u"role").toString(),
                                    data.value(u"rolePermissions").toObject(), customRoles(data.value(u"customRoles"))};
                          m_records.insert(orgId, record);
                          save();
                          Q_EMIT changed();
                      }
                      // Taking the list before the calls lets a callback start a new load for the
                      // same organization without joining a finished batch.
                      const auto waiting = m_waiting.take(orgId);
                      for (const auto &w : waiting)
                          w(record);
                  });
}

void PermissionCache::refresh(const QString &orgId, QObject *context,
                              std::function<void(const PermissionRecord &)> done)
{
    load(orgId, true, context, std::move(done));
}

void PermissionCache::seed(const QJsonArray &organizations, const QString &userId)
{
    bool stored = false;
    for (const QJsonValue &v : organizations) {
        const QJsonObject org = v.toObject();
        const QString id = org.value(u"_id").toString();
        const QString role = org.value(u"role").toString();
        // Entries without an id or role are skipped; save and changed run once, and only when at
        // least one record went in.
        if (id.isEmpty() || role.isEmpty())
            continue;
        m_records.insert(
            id, {id, userId, role, org.value(u"rolePermissions").toObject(), customRoles(org.value(u"customRoles"))});
        stored = true;
    }
    if (stored) {
        save();
        Q_EMIT changed();
    }
}

void PermissionCache::clear()
{
    m_records.clear();
    m_persistent.remove(QString::fromLatin1(kStorageKey));
    Q_EMIT changed();
}

void PermissionCache::save() const
{
    QJsonObject all;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        all.insert(it.key(), it->toJson());
    m_persistent.set(QString::fromLatin1(kStorageKey),
                     QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact)));
}

} // namespace tamarel::core
