// The desktop program's start on its embedded service: the first screen is built at
// once, its calls wait until the service answers (also when the service is started only
// after that screen), and a service that cannot start keeps its error in view instead of
// a screen that cannot work.
#include "app/ClientShell.h"
#include "core/service/LocalService.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "shell/boundary/ErrorBoundary.h"
#include "shell/config/AppConfig.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel;

namespace {

struct EmbeddedClient {
    enum class Start { Now, Later };

    explicit EmbeddedClient(const QString &program, Start when = Start::Now)
        : config(shell::AppConfig::builtIn())
    {
        config.serviceUrl.clear();
        auto made = std::make_unique<core::LocalService>(program, core::LocalService::defaultArguments(data.path()));
        service = made.get();
        if (when == Start::Now)
            service->start();
        client = std::make_unique<app::ClientShell>(config, persistent, secrets, data.path(), std::move(made));
    }

    QTemporaryDir data;
    shell::AppConfig config;
    core::MemoryStore persistent;
    core::MemorySecretStore secrets;
    // Asks the service for its health through the client, as a screen's call would.
    void askHealth(bool &healthy)
    {
        client->service().get(
            QStringLiteral("/api/health"), &caller,
            [&healthy](const core::ServiceReply &reply) {
                healthy = core::LocalService::isHealthAnswer(reply.status, reply.bytes);
            },
            core::ServiceClient::Scope::Account);
    }

    core::LocalService *service = nullptr;
    std::unique_ptr<app::ClientShell> client;
    QObject caller; // goes first, and a late answer with it
};

} // namespace

TEST(EmbeddedStart, TheFirstScreenComesBeforeTheServiceAndItsCallsGoOnceItAnswers)
{
    EmbeddedClient embedded(QStringLiteral(TAMAREL_SERVER_BINARY));
    app::ClientShell &client = *embedded.client;
    QSignalSpy ready(&client, &app::ClientShell::ready);
    client.start();
    // Nothing has run the event loop yet, so the service cannot have answered.
    EXPECT_EQ(ready.count(), 1);
    EXPECT_TRUE(client.window().loaded());
    EXPECT_TRUE(client.service().baseUrl().isEmpty());

    bool healthy = false;
    embedded.askHealth(healthy);
    QTRY_VERIFY_WITH_TIMEOUT(healthy, 30000);
    EXPECT_FALSE(client.window().errorBoundary().hasError());
}

TEST(EmbeddedStart, AServiceThatCannotStartKeepsItsErrorInView)
{
    EmbeddedClient embedded(QStringLiteral("/nonexistent/tamarel-server"));
    app::ClientShell &client = *embedded.client;
    // The failure comes before the session is restored (a credential store may answer late).
    QTRY_VERIFY(client.window().errorBoundary().hasError());
    client.start();
    EXPECT_TRUE(client.window().errorBoundary().hasError());
    EXPECT_FALSE(client.window().loaded());
}

TEST(EmbeddedStart, AServiceStartedAfterTheFirstScreenAnswersItsHeldCalls)
{
    EmbeddedClient embedded(QStringLiteral(TAMAREL_SERVER_BINARY), EmbeddedClient::Start::Later);
    app::ClientShell &client = *embedded.client;
    client.start();
    ASSERT_TRUE(client.window().loaded());
    bool healthy = false;
    embedded.askHealth(healthy);
    embedded.service->start();
    QTRY_VERIFY_WITH_TIMEOUT(healthy, 30000);
    EXPECT_FALSE(client.window().errorBoundary().hasError());
}

TEST(EmbeddedStart, AServiceThatFailsAfterTheFirstScreenReplacesItWithItsError)
{
    EmbeddedClient embedded(QStringLiteral("/nonexistent/tamarel-server"), EmbeddedClient::Start::Later);
    app::ClientShell &client = *embedded.client;
    client.start();
    ASSERT_TRUE(client.window().loaded());
    EXPECT_FALSE(client.window().errorBoundary().hasError());
    embedded.service->start();
    QTRY_VERIFY(client.window().errorBoundary().hasError());
}
