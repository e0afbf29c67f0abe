#include "app/ClientContext.h"
#include "app/MainWindow.h"
#include "app/Routes.h"
#include "core/guard/UnsavedChangesDialog.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "core/money/BaseCurrency.h"
#include "core/notify/Notifier.h"
#include "core/notify/ToastHost.h"
#include "core/permissions/PermissionCache.h"
#include "core/service/LocalService.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "core/theme/ThemeStore.h"
#include "shell/ShellApplication.h"
#include "shell/StartupContext.h"
#include "shell/assets/AssetTable.h"
#include "shell/boundary/ErrorBoundary.h"
#include "shell/config/AppConfig.h"
#include "shell/deeplink/DeepLink.h"
#include "shell/instance/SingleInstance.h"
#include "shell/process/ProcessControl.h"
#include "shell/update/UpdateChecks.h"
#include "shell/update/UpdateFeedBanner.h"
#include "shell/update/UpdateFeedModel.h"
#include "shell/update/UpdatePrompt.h"
#include "shell/update/UpdatePromptModel.h"
#include "shell/update/Updater.h"

#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>

using namespace tamarel;

namespace {

// Test runs follow what the window does through these lines on standard output.
void trace(const QString &line)
{
    static const bool enabled = qEnvironmentVariableIsSet("TAMAREL_TRACE");
    if (enabled) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
}

QString launchLink(const QStringList &arguments, const QString &scheme)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (shell::isOwnSchemeLink(arguments[i], scheme))
            return arguments[i];
    }
    return {};
}

void applyTheme(QApplication &application)
{
    const auto style = assets::AssetTable::embedded().read(core::themeStore().styleSheetPath());
    if (style.ok())
        application.setStyleSheet(QString::fromUtf8(style.data));
}

} // namespace

int main(int argc, char **argv)
{
    shell::ShellApplication application(argc, argv);
    const shell::AppConfig &config = shell::AppConfig::builtIn();
    QApplication::setApplicationName(config.productName);
    QApplication::setApplicationVersion(config.version);
    QApplication::setOrganizationDomain(config.identifier);
    QApplication::setDesktopFileName(QStringLiteral("tamarel"));

    const QString link = launchLink(QApplication::arguments(), config.urlScheme);

    // 1. Facilities: single instance, updater, process, deep links.
    shell::SingleInstance instance(shell::SingleInstance::defaultKey(config.identifier));
    if (!instance.claimOrHandOver(link))
        return 0;
    shell::Updater updater(shell::Updater::settingsFor(config));
    shell::ProcessControl process([&instance] { instance.release(); });
    shell::DeepLinkHandler deepLinks;

    // 2. Context and window.
    const shell::StartupContext context = shell::StartupContext::build(
        config, core::themeStore().isDark() ? QStringLiteral("dark") : QStringLiteral("light"));
    if (!context.error.isEmpty()) {
        QMessageBox::critical(nullptr, config.productName,
                              QObject::tr("Tamarel could not start: %1").arg(context.error));
        return 1;
    }
    application.setStyleSheet(context.styleSheet);
    application.setWindowIcon(context.windowIcon);
    QObject::connect(&core::themeStore(), &core::ThemeStore::changed, &application,
                     [&application] { applyTheme(application); });

    core::FileStore &persistent = core::FileStore::userStore();
    core::MemoryStore perRun;
    core::KeychainSecretStore secrets(config.identifier);
    core::AuthStore auth(persistent, perRun, secrets);
    core::ServiceClient service(auth, QUrl(config.serviceUrl));
    core::PermissionCache permissions(persistent, auth, service);

    std::unique_ptr<app::ClientContext> client;
    app::MainWindow window(config, [&client](const QString &location) { return app::createScreen(*client, location); });
    client = std::make_unique<app::ClientContext>(
        app::ClientContext{config, persistent, auth, service, permissions, window});

    application.setErrorSink([&window](const QString &error) { window.errorBoundary().catchError(error); });
    QObject::connect(&window, &app::MainWindow::routed,
                     [](const QString &path) { trace(QStringLiteral("route ") + path); });
    QObject::connect(&window, &app::MainWindow::frameReset, [] { core::baseCurrencyModel().reset(); });
    QObject::connect(&deepLinks, &shell::DeepLinkHandler::navigate, &window,
                     [&window](const QString &path) { window.navigate(path); });
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, &window, [&window] {
        window.bringToFront();
        trace(QStringLiteral("activated"));
    });
    QObject::connect(&instance, &shell::SingleInstance::linkReceived, &deepLinks,
                     [&deepLinks](const QString &url) { deepLinks.handle({url}); });

    new core::ToastHost(core::notify(), &window);
    new core::UnsavedChangesPrompt(core::unsavedChanges(), &window);
    core::unsavedChanges().setBack([&window] { window.back(); });
    core::baseCurrencyModel().setFetch([&service] {
        service.get(QStringLiteral("/api/exchange-rates/"), &core::baseCurrencyModel(),
                    [](const core::ServiceReply &reply) {
                        if (reply.ok())
                            core::baseCurrencyModel().update(reply.body);
                    });
    });
    QObject::connect(&service, &core::ServiceClient::sessionEnded, &window, [&window, &permissions] {
        permissions.clear();
        window.freshLoad(QStringLiteral("/"));
    });
    QObject::connect(&auth, &core::AuthStore::secureStorageUnavailable, [] {
        core::notify().info(QObject::tr("No credential store is available here: you stay signed in until "
                                        "Tamarel closes."));
    });

    shell::UpdatePromptModel prompt(updater, [&process](QString *error) { return process.restart(error); });
    shell::UpdatePrompt promptView(prompt, &window);
    shell::UpdateChecks updateChecks(updater);
    QObject::connect(&updateChecks, &shell::UpdateChecks::updateFound, &prompt, &shell::UpdatePromptModel::offer);
    QObject::connect(&application, &shell::ShellApplication::checkUpdateRequested, &updateChecks,
                     &shell::UpdateChecks::checkOnRequest);
    window.addTopStrip(
        new shell::UpdateFeedBanner(new shell::UpdateFeedModel(QUrl(config.siteUrl), config.version, persistent)));

    // The first screen is drawn once the session is restored and the service answers.
    const QString dataDir =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("service"));
    core::LocalService localService(core::LocalService::defaultProgram(),
                                    core::LocalService::defaultArguments(dataDir));
    auto open = [&window] {
        window.reload(window.pendingPath().isEmpty() ? QStringLiteral("/") : window.pendingPath());
        trace(QStringLiteral("ready"));
    };
    QObject::connect(&localService, &core::LocalService::ready, &window, [&service, open](const QUrl &url) {
        service.setBaseUrl(url);
        open();
    });
    QObject::connect(&localService, &core::LocalService::failed, &window,
                     [&window](const QString &message) { window.errorBoundary().catchError(message); });

    window.show();
    if (!link.isEmpty())
        deepLinks.handle({link});
    updateChecks.checkAtStart();
    auth.restore([&config, &localService, open, &dataDir] {
        if (!config.serviceUrl.isEmpty()) {
            open();
            return;
        }
        QDir().mkpath(dataDir);
        localService.start();
    });

    // 3. Event loop.
    const int status = QApplication::exec();
    localService.stop();
    return status;
}
