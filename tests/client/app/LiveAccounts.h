#pragma once

#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

// Accounts and organizations made on a live service through its own calls,
// for tests that start signed in. A session is the service's sign-in answer:
// `token`, the user as `data`, and `organizations`.
class LiveAccounts {
public:
    explicit LiveAccounts(const QUrl &service);

    // A new account "<userId>@tamarel.test", signed in.
    QJsonObject signUp(const QString &userId);
    // One call as `session`, inside the organization `orgId` when one is named; answered.
    tamarel::core::ServiceReply call(const QJsonObject &session, const QByteArray &method, const QString &path,
                                     const QJsonObject &body = {}, const QString &orgId = {});
    // The session with its organizations as the service lists them now.
    QJsonObject refreshed(const QJsonObject &session);
    // A new organization of the session's user: its id.
    QString createOrganization(const QJsonObject &session, const QString &name);
    // `userId` is invited into `orgId` as `role` and accepts.
    void join(const QJsonObject &owner, const QString &orgId, const QJsonObject &member, const QString &role);

    static QString emailOf(const QString &userId) { return userId + QStringLiteral("@tamarel.test"); }

private:
    tamarel::core::MemoryStore m_persistent, m_perRun;
    tamarel::core::MemorySecretStore m_secrets;
    tamarel::core::AuthStore m_auth{m_persistent, m_perRun, m_secrets};
    tamarel::core::ServiceClient m_service;
};

// The organization named `name` in a session's list.
QJsonObject organizationNamed(const QJsonObject &session, const QString &name);
