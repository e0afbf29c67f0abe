#pragma once

#include "app/ClientContext.h"
#include "app/MainWindow.h"
#include "core/permissions/PermissionCache.h"
#include "core/service/LocalService.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/storage/KeyValueStore.h"

#include <QObject>
#include <memory>

namespace tamarel::core {
class SecretStore;
}

namespace tamarel::app {

// The signed-in program without its desktop facilities: session, service
// client (or the embedded local service), permission cache, the window with
// its route table, toasts and the unsaved-changes dialog. The program's
// main() adds single instance, deep links and updates around it; end-to-end
// tests build it against their own service.
class ClientShell : public QObject {
    Q_OBJECT
public:
    // Without a service address the embedded one is used: `localService` when the
    // program made it (started then by the program), else one started here in
    // `localServiceDataDir`.
    ClientShell(const shell::AppConfig &config, core::KeyValueStore &persistent, core::SecretStore &secrets,
                QString localServiceDataDir, std::unique_ptr<core::LocalService> localService = nullptr,
                QObject *parent = nullptr);
    ~ClientShell() override;

    MainWindow &window() { return *m_window; }
    ClientContext &context() { return *m_context; }
    core::AuthStore &auth() { return m_auth; }
    core::ServiceClient &service() { return m_service; }
    core::PermissionCache &permissions() { return m_permissions; }

    // Restores the session and draws the first screen; with the embedded service its
    // calls wait until the service answers.
    void start();

    // The embedded service in `dataDir`, not yet started: the program starts it once
    // its first screen is drawn, so that the two do not compete for the processor.
    static std::unique_ptr<core::LocalService> localServiceIn(const QString &dataDir);

Q_SIGNALS:
    void ready();

private:
    std::unique_ptr<core::LocalService> startedLocalService() const;
    void useLocalService(std::unique_ptr<core::LocalService> localService);
    void openWhenReady();
    void open();

    const shell::AppConfig &m_config;
    core::KeyValueStore &m_persistent;
    core::MemoryStore m_perRun;
    core::AuthStore m_auth;
    core::ServiceClient m_service;
    core::PermissionCache m_permissions;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<ClientContext> m_context;
    QString m_localServiceDataDir;
    std::unique_ptr<core::LocalService> m_localService;
    bool m_restored = false;
    bool m_opened = false;
};

} // namespace tamarel::app
