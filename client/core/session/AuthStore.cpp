/*
 * Holds the signed-in session: user, token, organization list, active organization and
 * notifications. The session is saved as a JSON document in one of two key-value stores, chosen by
 * the remember flag, and the token goes to the secret store only when the session is remembered.
 * restore() reloads the session at startup and waits for the secret store before resuming a
 * remembered one. Every mutator changes the fields in memory and then calls persist(), which
 * writes the document and emits changed(). clearAuth() wipes all three stores.
 */
#include "core/session/AuthStore.h"

#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"

#include <QJsonDocument>

namespace tamarel::core {
namespace {

const QString kStorage = QString::fromLatin1(AuthStore::kStorageKey);
const QString kRemember = QString::fromLatin1(AuthStore::kRememberKey);
const QString kTokenSecret = QString::fromLatin1(AuthStore::kTokenSecretKey);

// Entries without a true "read" field count as unread.
int countUnread(const QJsonArray &list)
{
    int unread = 0;
    for (const QJsonValue &n : list)
        unread += n.toObject().value(u"read").toBool() ? 0 : 1;
    return unread;
}

} // namespace

AuthStore::AuthStore(KeyValueStore &persistent, KeyValueStore &perRun, SecretStore &secrets, QObject *parent)
    : QObject(parent)
    , m_persistent(persistent)
    , m_perRun(perRun)
    , m_secrets(secrets)
{
}

QString AuthStore::currentOrgId() const
{
    const QString active = m_activeOrg.value(u"_id").toString();
    // Falls back to the user's own orgId while no organization is active.
    return active.isEmpty() ? m_user.value(u"orgId").toString() : active;
}

QString AuthStore::currentUserId() const
{
    return m_user.value(u"userId").toString();
}

bool AuthStore::remembered() const
{
    // Only the exact text "1" counts as remembered.
    return m_persistent.get(kRemember) == QStringLiteral("1");
}

void AuthStore::restore(std::function<void()> done)
{
    // The stored document has the form {"state":{...},"version":0}, the same shape persist()
    // writes.
    KeyValueStore &from = remembered() ? m_persistent : m_perRun;
    const QJsonObject state =
        QJsonDocument::fromJson(from.get(kStorage).value_or(QString()).toUtf8()).object().value(u"state").toObject();
    if (!state.value(u"isAuthenticated").toBool()) {
        done();
        return;
    }
    // A session kept only for this run is applied at once, with no token read and no changed()
    // emitted.
    if (!remembered()) {
        applyState(state);
        done();
        return;
    }
    // The read completes later; done runs in every case, but the state is applied only when a
    // non-empty token comes back.
    m_secrets.read(kTokenSecret, [this, state, done = std::move(done)](std::optional<QString> token) {
        // A remembered session without its token cannot be resumed.
        if (token && !token->isEmpty()) {
            applyState(state);
            m_token = *token;
            Q_EMIT changed();
        }
        done();
    });
}

void AuthStore::applyState(const QJsonObject &state)
{
    m_user = state.value(u"user").toObject();
    m_isAuthenticated = state.value(u"isAuthenticated").toBool();
    m_activeOrg = state.value(u"activeOrg").toObject();
    m_organizations = state.value(u"organizations").toArray();
    m_notifications = state.value(u"notifications").toArray();
    // The stored count is taken as saved, not counted again from the list.
    m_unreadCount = state.value(u"unreadCount").toInt();
}

void AuthStore::persist()
{
    const QJsonObject state{{QStringLiteral("user"), m_user},
                            {QStringLiteral("isAuthenticated"), m_isAuthenticated},
                            {QStringLiteral("activeOrg"), m_activeOrg},
                            {QStringLiteral("organizations"), m_organizations},
                            {QStringLiteral("notifications"), m_notifications},
                            {QStringLiteral("unreadCount"), m_unreadCount}};
    const QString text = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("state"), state}, {QStringLiteral("version"), 0}})
            .toJson(QJsonDocument::Compact));
    (remembered() ? m_persistent : m_perRun).set(kStorage, text);
    Q_EMIT changed();
}

void AuthStore::setToken(const QString &token)
{
    // The same token again writes nothing and emits no signal.
    if (token == m_token)
        return;
    m_token = token;
    // A token is stored as a secret only for a remembered session and only when non-empty;
    // otherwise it lives only in memory.
    if (remembered() && !token.isEmpty()) {
        m_secrets.write(kTokenSecret, token, [this](bool ok) {
            // The secret store failure is reported at most once for the lifetime of this object.
            if (!ok && !m_toldUnavailable) {
                m_toldUnavailable = true;
                Q_EMIT secureStorageUnavailable();
            }
        });
    }
    Q_EMIT tokenChanged(m_token);
}

void AuthStore::setRememberMe(bool remember)
{
    if (remember)
        m_persistent.set(kRemember, QStringLiteral("1"));
    else
        m_persistent.remove(kRemember);
}

// persist() and setToken() choose their store by remembered(), so setRememberMe() must come before
// this call for the session to be kept across runs.
void AuthStore::setAuth(const QString &token, const QJsonObject &user, const QJsonValue &organizations)
{
    m_user = user;
    m_isAuthenticated = true;
    m_organizations = organizations.isArray() ? organizations.toArray() : QJsonArray();
    // The first organization in the list becomes the active one.
    m_activeOrg = m_organizations.isEmpty() ? QJsonObject() : m_organizations.first().toObject();
    setToken(token);
    persist();
}

void AuthStore::clearAuth()
{
    // Removing the remember flag as well means the next sign-in is kept only for that run unless
    // it is set again.
    m_persistent.remove(kRemember);
    m_persistent.remove(kStorage);
    m_perRun.remove(kStorage);
    m_secrets.remove(kTokenSecret);
    m_user = {};
    m_isAuthenticated = false;
    m_activeOrg = {};
    m_organizations = {};
    m_notifications = {};
    m_unreadCount = 0;
    // An empty token emits tokenChanged with an empty value and writes no secret.
    setToken({});
    Q_EMIT changed();
}

void AuthStore::setNotifications(const QJsonArray &list)
{
    m_notifications = list;
    m_unreadCount = countUnread(list);
    persist();
}

void AuthStore::addNotification(const QJsonObject &notification)
{
    m_notifications.prepend(notification);
    // The new entry counts as unread, whatever its own read field says.
    m_unreadCount += 1;
    persist();
}

void AuthStore::markAllNotificationsRead()
{
    for (qsizetype i = 0; i < m_notifications.size(); ++i) {
        QJsonObject n = m_notifications[i].toObject();
        n.insert(QStringLiteral("read"), true);
        m_notifications[i] = n;
    }
    m_unreadCount = 0;
    persist();
}

void AuthStore::removeNotification(const QString &id)
{
    for (qsizetype i = 0; i < m_notifications.size(); ++i) {
        const QJsonObject n = m_notifications[i].toObject();
        if (n.value(u"_id").toString() != id)
            continue;
        if (!n.value(u"read").toBool())
            m_unreadCount = qMax(0, m_unreadCount - 1);
        m_notifications.removeAt(i);
        // Only the first entry with this id is removed; the state is saved even when none matched.
        break;
    }
    persist();
}

void AuthStore::updateUser(const QJsonObject &fields)
{
    // A shallow merge: the given keys are overwritten, and all other user fields stay.
    for (auto it = fields.begin(); it != fields.end(); ++it)
        m_user.insert(it.key(), it.value());
    persist();
}

void AuthStore::setActiveOrg(const QJsonObject &org)
{
    m_activeOrg = org;
    persist();
}

void AuthStore::setOrganizations(const QJsonValue &list)
{
    m_organizations = list.isArray() ? list.toArray() : QJsonArray();
    // An active organization that is already set is kept, even when the new list no longer holds
    // it.
    if (m_activeOrg.isEmpty())
        m_activeOrg = m_organizations.isEmpty() ? QJsonObject() : m_organizations.first().toObject();
    persist();
}

} // namespace tamarel::core
