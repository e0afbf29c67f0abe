#pragma once

// The whole client as the program builds it — session, service client,
// permission cache, window and route table — against a service on loopback.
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
    explicit SignedInClient(const QUrl &serviceUrl)
        : service(auth, serviceUrl)
        , window(tamarel::shell::AppConfig::builtIn(), [this](const QString &location, QWidget *parent) {
            return tamarel::app::createScreen(*context, location, parent);
        })
    {
        context = std::make_unique<tamarel::app::ClientContext>(tamarel::app::ClientContext{
            tamarel::shell::AppConfig::builtIn(), persistent, auth, service, permissions, window});
    }

    // Takes over a session as the sign-in screen does, with `activeOrg` (else
    // the first organization of the session) active. A session is the
    // service's sign-in answer: `token`, the user as `data`, `organizations`.
    void signIn(const QJsonObject &session, const QJsonObject &activeOrg = {})
    {
        const QJsonObject user = session.value(u"data").toObject();
        const QJsonArray organizations = session.value(u"organizations").toArray();
        auth.setAuth(session.value(u"token").toString(), user, organizations);
        if (!activeOrg.isEmpty())
            auth.setActiveOrg(activeOrg);
        permissions.seed(organizations, user.value(u"userId").toString());
    }

    static QString tokenExpiringAt(qint64 seconds)
    {
        return QStringLiteral("h.") +
               QString::fromLatin1(QByteArray(R"({"exp":)" + QByteArray::number(seconds) + "}").toBase64()) +
               QStringLiteral(".s");
    }

    tamarel::app::MainLayout *layout() const { return window.findChild<tamarel::app::MainLayout *>(); }

    tamarel::core::MemoryStore persistent, perRun;
    tamarel::core::MemorySecretStore secrets;
    tamarel::core::AuthStore auth{persistent, perRun, secrets};
    tamarel::core::ServiceClient service;
    tamarel::core::PermissionCache permissions{persistent, auth, service};
    std::unique_ptr<tamarel::app::ClientContext> context;
    tamarel::app::MainWindow window;
};

struct ScriptedPeer {
    LoopbackHttpServer peer;
};

// The same client against a scripted peer, for answers a real service does
// not give on demand (one held until the test lets it go) and for made-up
// samples of every kind.
class ScriptedSignedInClient : public ScriptedPeer, public SignedInClient {
public:
    ScriptedSignedInClient()
        : SignedInClient(peer.url("/"))
    {
        serveJson("/api/notifications", QJsonObject{{"data", QJsonArray()}});
    }

    static QJsonObject org(const QString &id, const QString &name, const QString &role)
    {
        return QJsonObject{{"_id", id}, {"name", name}, {"role", role}, {"rolePermissions", QJsonObject()}};
    }

    // Signs `userId` in with `organizations`, the first one active.
    void signIn(const QString &userId, const QJsonArray &organizations, const QString &companyName = {})
    {
        QJsonObject user{{"userId", userId}};
        if (!companyName.isEmpty())
            user.insert(QStringLiteral("companyName"), companyName);
        SignedInClient::signIn(
            QJsonObject{{"token", tokenExpiringAt(4102444800)}, {"data", user}, {"organizations", organizations}});
        serveJson("/api/organizations", QJsonObject{{"data", organizations}});
    }

    void serveJson(const QByteArray &path, const QJsonObject &body, int status = 200)
    {
        peer.serve(path, {status, QJsonDocument(body).toJson(QJsonDocument::Compact), true, {}});
    }
};
