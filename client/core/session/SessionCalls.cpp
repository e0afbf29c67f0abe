/*
 * Thin wrappers that send the session's organization and notification requests through the account
 * scope of the service client. On a successful reply, each applies the result to the AuthStore; a
 * failed reply changes nothing. The callbacks capture `auth` by reference, so the store must
 * outlive any pending request.
 */
#include "core/session/SessionCalls.h"

#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"

#include <QJsonArray>
#include <QUrl>

namespace tamarel::core {
namespace {

QJsonArray listOrEmpty(const QJsonValue &value)
{
    // Data that is not an array, such as null or an object, becomes an empty list instead of being
    // rejected.
    return value.isArray() ? value.toArray() : QJsonArray();
}

} // namespace

void loadOrganizations(AuthStore &auth, ServiceClient &service, QObject *caller, std::function<void()> done)
{
    service.get(
        QStringLiteral("/api/organizations"), caller,
        [&auth, done = std::move(done)](const ServiceReply &reply) {
            if (reply.ok())
                auth.setOrganizations(listOrEmpty(reply.data()));
            // `done` is empty by default and runs after both success and failure.
            if (done)
                done();
        },
        ServiceClient::Scope::Account);
}

void loadNotifications(AuthStore &auth, ServiceClient &service, QObject *caller)
{
    // Without a token the request is not sent at all.
    if (auth.token().isEmpty())
        return;
    service.get(
        QStringLiteral("/api/notifications"), caller,
        [&auth](const ServiceReply &reply) {
            if (reply.ok())
                auth.setNotifications(listOrEmpty(reply.data()));
        },
        ServiceClient::Scope::Account);
}

void markAllNotificationsRead(AuthStore &auth, ServiceClient &service, QObject *caller)
{
    service.put(
        QStringLiteral("/api/notifications/read-all"), QJsonObject(), caller,
        [&auth](const ServiceReply &reply) {
            if (reply.ok())
                auth.markAllNotificationsRead();
        },
        ServiceClient::Scope::Account);
}

void removeNotification(AuthStore &auth, ServiceClient &service, const QString &id, QObject *caller)
{
    service.remove(
        QStringLiteral("/api/notifications/") + QString::fromLatin1(QUrl::toPercentEncoding(id)), caller,
        [&auth, id](const ServiceReply &reply) {
            if (reply.ok())
                auth.removeNotification(id);
        },
        ServiceClient::Scope::Account);
}

} // namespace tamarel::core
