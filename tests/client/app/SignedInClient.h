#pragma once

// The whole client as the program builds it — session, service client,
// permission cache, window and route table — against a scripted service on
// loopback.
#include "app/ClientContext.h"
#include "app/MainWindow.h"
#include "app/Routes.h"
#include "app/layout/MainLayout.h"
#include "core/permissions/PermissionCache.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "shell/config/AppConfig.h"
#include "support/LoopbackHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

class SignedInClient {
public:
    SignedInClient()
        : window(tamarel::shell::AppConfig::builtIn(),
                 [this](const QString &location) { return tamarel::app::createScreen(*context, location); })
    {
        context = std::make_unique<tamarel::app::ClientContext>(tamarel::app::ClientContext{
            tamarel::shell::AppConfig::builtIn(), persistent, auth, service, permissions, window});
        serveJson("/api/notifications", QJsonObject{{"data", QJsonArray()}});
    }

    static QString tokenExpiringAt(qint64 seconds)
    {
        return QStringLiteral("h.") +
               QString::fromLatin1(QByteArray(R"({"exp":)" + QByteArray::number(seconds) + "}").toBase64()) +
               QStringLiteral(".s");
    }

    static QJsonObject org(const QString &id, const QString &name, const QString &role,
                           const QJsonObject &rolePermissions = {})
    {
        return QJsonObject{{"_id", id}, {"name", name}, {"role", role}, {"rolePermissions", rolePermissions}};
    }

    // Signs `userId` in with `organizations`, the first one active, as the sign-in screen does.
    void signIn(const QString &userId, const QJsonArray &organizations, const QString &companyName = {})
    {
        QJsonObject user{{"userId", userId}};
        if (!companyName.isEmpty())
            user.insert(QStringLiteral("companyName"), companyName);
        auth.setAuth(tokenExpiringAt(4102444800), user, organizations);
        permissions.seed(organizations, userId);
        serveJson("/api/organizations", QJsonObject{{"data", organizations}});
    }

    void serveJson(const QByteArray &path, const QJsonObject &body, int status = 200)
    {
        peer.serve(path, {status, QJsonDocument(body).toJson(QJsonDocument::Compact), true, {}});
    }

    tamarel::app::MainLayout *layout() const { return window.findChild<tamarel::app::MainLayout *>(); }

    LoopbackHttpServer peer;
    tamarel::core::MemoryStore persistent, perRun;
    tamarel::core::MemorySecretStore secrets;
    tamarel::core::AuthStore auth{persistent, perRun, secrets};
    tamarel::core::ServiceClient service{auth, peer.url("/")};
    tamarel::core::PermissionCache permissions{persistent, auth, service};
    std::unique_ptr<tamarel::app::ClientContext> context;
    tamarel::app::MainWindow window;
};
