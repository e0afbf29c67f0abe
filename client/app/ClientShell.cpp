/*
 * Builds and wires the signed-in client around one window, with a session store, a service client
 * and a permission cache made from one another in declaration order. The constructor creates the
 * window with a factory that builds screens from the shared context. It then hooks up toasts, the
 * unsaved-changes prompt, base-currency fetching and the end of a session, and adopts an embedded
 * local service when no service address is configured. start restores the session, and its
 * callback reaches openWhenReady, which loads the first screen once, unless the error boundary
 * already shows an error.
 */
#include "app/ClientShell.h"

#include "app/Routes.h"
#include "core/guard/UnsavedChangesDialog.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "core/money/BaseCurrency.h"
#include "core/notify/Notifier.h"
#include "core/notify/ToastHost.h"
#include "shell/boundary/ErrorBoundary.h"
#include "shell/config/AppConfig.h"

#include <QDir>

namespace tamarel::app {

// Members are initialised in the header's declaration order: m_perRun exists before m_auth takes
// it, and m_auth exists before m_service and m_permissions take it.
ClientShell::ClientShell(const shell::AppConfig &config, core::KeyValueStore &persistent, core::SecretStore &secrets,
                         QString localServiceDataDir, std::unique_ptr<core::LocalService> localService, QObject *parent)
    : QObject(parent)
    , m_config(config)
    , m_persistent(persistent)
    , m_auth(persistent, m_perRun, secrets)
    , m_service(m_auth, QUrl(config.serviceUrl))
    , m_permissions(persistent, m_auth, m_service)
    , m_localServiceDataDir(std::move(localServiceDataDir))
{
    // The factory reads m_context only when a screen is built. That lets it be made before
    // m_context, which itself needs the window as its navigator.
    m_window = std::make_unique<MainWindow>(
        config, [this](const QString &location, QWidget *host) { return createScreen(*m_context, location, host); });
    m_context =
        std::make_unique<ClientContext>(ClientContext{config, persistent, m_auth, m_service, m_permissions, *m_window});

    // Each frame rebuild resets the base-currency model, so nothing it held for the old frame
    // carries into the new one.
    connect(m_window.get(), &MainWindow::frameReset, this, [] { core::baseCurrencyModel().reset(); });
    // The toast host and the prompt get the window as parent and are not kept here.
    new core::ToastHost(core::notify(), m_window.get());
    new core::UnsavedChangesPrompt(core::unsavedChanges(), m_window.get());
    core::unsavedChanges().setBack([this] { m_window->back(); });
    core::baseCurrencyModel().setFetch([this] {
        // The model is the call's context object, and a failed reply is dropped, leaving the model
        // as it was.
        m_service.get(QStringLiteral("/api/exchange-rates/"), &core::baseCurrencyModel(),
                      [](const core::ServiceReply &reply) {
                          if (reply.ok())
                              core::baseCurrencyModel().update(reply.body);
                      });
    });
    // Cached permissions are cleared before the frame is rebuilt at the sign-in route, so the new
    // frame never reads the previous session's permissions.
    connect(&m_service, &core::ServiceClient::sessionEnded, this, [this] {
        m_permissions.clear();
        m_window->freshLoad(QStringLiteral("/"));
    });
    connect(&m_auth, &core::AuthStore::secureStorageUnavailable, this, [] {
        core::notify().info(tr("No credential store is available here: you stay signed in until Tamarel closes."));
    });
    // Only used with no configured service address. A service made by the program is taken as is,
    // since the program starts it; otherwise one is created and started here.
    if (m_config.serviceUrl.isEmpty())
        useLocalService(localService ? std::move(localService) : startedLocalService());
}

ClientShell::~ClientShell()
{
    // The embedded service is stopped explicitly before the members are destroyed.
    if (m_localService)
        m_localService->stop();
}

void ClientShell::start()
{
    // m_restored records that restore has called back, which is the first condition openWhenReady
    // checks.
    m_auth.restore([this] {
        m_restored = true;
        openWhenReady();
    });
}

std::unique_ptr<core::LocalService> ClientShell::localServiceIn(const QString &dataDir)
{
    // mkpath also creates any missing parent directories, and its result is not checked.
    QDir().mkpath(dataDir);
    return std::make_unique<core::LocalService>(core::LocalService::defaultProgram(),
                                                core::LocalService::defaultArguments(dataDir));
}

std::unique_ptr<core::LocalService> ClientShell::startedLocalService() const
{
    auto service = localServiceIn(m_localServiceDataDir);
    service->start();
    return service;
}

void ClientShell::useLocalService(std::unique_ptr<core::LocalService> localService)
{
    m_localService = std::move(localService);
    // Service calls are held from here until ready supplies a base URL, so screens may call before
    // the embedded service answers.
    m_service.holdUntilBaseUrl();
    connect(m_localService.get(), &core::LocalService::ready, this,
            [this](const QUrl &url) { m_service.setBaseUrl(url); });
    connect(m_localService.get(), &core::LocalService::failed, this,
            [this](const QString &message) { m_window->errorBoundary().catchError(message); });
}

// The first screen waits for the session, so that a restored user never sees the
// sign-in screen. It does not wait for the embedded service: its calls are held until
// the service answers, and a service that failed first keeps its error shown instead.
void ClientShell::openWhenReady()
{
    // m_opened makes this run at most once. An error already in the boundary blocks it, and only
    // start's callback calls it again.
    if (m_restored && !m_opened && !m_window->errorBoundary().hasError()) {
        m_opened = true;
        open();
    }
}

void ClientShell::open()
{
    // A link that arrived before the first load (stored as pending by navigate or replace) chooses
    // where the load starts; otherwise it starts at "/".
    m_window->reload(m_window->pendingPath().isEmpty() ? QStringLiteral("/") : m_window->pendingPath());
    Q_EMIT ready();
}

} // namespace tamarel::app
