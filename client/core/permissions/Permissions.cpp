/*
 * Holds one screen's copy of the current organization's record and the role rules built from it;
 * take() replaces both and emits changed(), and the record checks pass the signed-in user's id to
 * those rules.
 */
#include "core/permissions/Permissions.h"

#include "core/session/AuthStore.h"

namespace tamarel::core {

Permissions::Permissions(PermissionCache &cache, AuthStore &auth, QObject *parent)
    : QObject(parent)
    , m_cache(cache)
    , m_auth(auth)
{
    const QString orgId = m_auth.currentOrgId();
    if (const auto record = m_cache.cached(orgId))
        take(*record, true);
    // When the cached record already belongs to the current user, load answers at once and take()
    // runs a second time with the same record; otherwise the answer comes after the request.
    m_cache.load(orgId, false, this, [this](const PermissionRecord &r) { take(r, true); });
    connect(&m_cache, &PermissionCache::changed, this, [this] {
        if (const auto record = m_cache.cached(m_auth.currentOrgId()))
            take(*record, true);
    });
}

void Permissions::take(const PermissionRecord &record, bool ready)
{
    m_record = record;
    m_rules = rights::RoleRules(record.role, record.perms);
    m_ready = ready;
    Q_EMIT changed();
}

bool Permissions::canEditRecord(QStringView module, QStringView ownerId) const
{
    return m_rules.canEditRecord(module, ownerId, m_auth.currentUserId());
}

bool Permissions::canDeleteRecord(QStringView module, QStringView ownerId) const
{
    return m_rules.canDeleteRecord(module, ownerId, m_auth.currentUserId());
}

bool Permissions::canViewRecord(QStringView module, QStringView ownerId) const
{
    return m_rules.canViewRecord(module, ownerId, m_auth.currentUserId());
}

} // namespace tamarel::core
