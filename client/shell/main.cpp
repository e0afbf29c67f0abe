/*
 * Starts the desktop client. It reads the built-in configuration, then either becomes the single
 * running instance or passes its launch link to the instance already running and exits. It then
 * builds the style, the client shell and the main window, and wires the single-instance, deep-link
 * and route signals to the window. Work the first screen does not need waits: once the client
 * reports ready, an event filter waits for the first paint, then starts the embedded service, sets
 * the window icon, adds the update banner and creates the updater objects. These objects are
 * locals of main, so the lambdas that capture them by reference rely on main staying inside exec
 * while events arrive.
 */
#include "app/AppStyle.h"
#include "app/ClientShell.h"
#include "app/MainWindow.h"
#include "core/controls/WheelGuard.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "core/theme/ThemeStore.h"
#include "shell/ShellApplication.h"
#include "shell/StartupContext.h"
#include "shell/assets/AssetTable.h"
#include "shell/boundary/ErrorBoundary.h"
#include "shell/config/AppConfig.h"
#include "shell/deeplink/DeepLink.h"
#include "shell/fonts/FontSetupAhead.h"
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
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

using namespace tamarel;

namespace {

// Test runs follow what the window does through these lines on standard output.
void trace(const QString &line)
{
    // The environment is read once, on the first call, so setting TAMAREL_TRACE later in the
    // process has no effect.
    static const bool enabled = qEnvironmentVariableIsSet("TAMAREL_TRACE");
    if (enabled) {
        // Flushing after each line lets a test reading the pipe see the line at once, rather than
        // when the buffer fills or the program exits.
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
}

// Runs its work once, when the first paint after it was installed is done, then goes.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(std::function<void()> work, QObject *parent)
        : QObject(parent)
        , m_work(std::move(work))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter is installed on the application, so it sees paint events of every widget.
        // m_seen makes only the first one count, so later paints cannot schedule the work again
        // while the zero-delay timer is pending.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // The zero-delay timer lets the paint finish before the work runs. deleteLater then
            // destroys the filter, which also removes it from the application.
            QTimer::singleShot(0, this, [this] {
                m_work();
                deleteLater();
            });
        }
        // The event is never consumed, so painting goes on as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_work;
    bool m_seen = false;
};

QString launchLink(const QStringList &arguments, const QString &scheme)
{
    // Index 0 is the program path, so the search starts at 1. The first argument of our scheme
    // wins; for {prog, --flag, link1, link2} it returns link1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (shell::isOwnSchemeLink(arguments[i], scheme))
            return arguments[i];
    }
    return {};
}

void applyTheme(app::AppStyle &appStyle)
{
    // Re-reads the sheet at the theme store's current path. When the read fails, the sheet already
    // applied stays in place.
    const auto style = assets::AssetTable::embedded().read(core::themeStore().styleSheetPath());
    if (style.ok())
        appStyle.setSheet(QString::fromUtf8(style.data));
}

} // namespace

int main(int argc, char **argv)
{
    const shell::FontSetupAhead fonts;
    shell::ShellApplication application(argc, argv);
    const shell::AppConfig &config = shell::AppConfig::builtIn();
    QApplication::setApplicationName(config.productName);
    QApplication::setApplicationVersion(config.version);
    QApplication::setOrganizationDomain(config.identifier);
    QApplication::setDesktopFileName(QStringLiteral("tamarel"));

    const QString link = launchLink(QApplication::arguments(), config.urlScheme);

    // 1. Facilities: single instance, process, deep links; the updater once the first
    // screen is drawn, which needs nothing of it.
    shell::SingleInstance instance(shell::SingleInstance::defaultKey(config.identifier));
    // A false return means the running instance has been told, so this process exits with 0 before
    // it creates any window or service.
    if (!instance.claimOrHandOver(link))
        return 0;
    const QString serviceDir =
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("service"));
    // An embedded service is created only when the configuration names no service URL. It is moved
    // into the client below, so embeddedService keeps a plain pointer to start it later.
    std::unique_ptr<core::LocalService> localService =
        config.serviceUrl.isEmpty() ? app::ClientShell::localServiceIn(serviceDir) : nullptr;
    core::LocalService *embeddedService = localService.get();
    // A restart first releases the instance socket, so the new process can claim it instead of
    // handing its launch over to this one.
    shell::ProcessControl process([&instance] { instance.release(); });
    shell::DeepLinkHandler deepLinks;

    // 2. Context and window.
    const shell::StartupContext context = shell::StartupContext::build(
        config, core::themeStore().isDark() ? QStringLiteral("dark") : QStringLiteral("light"));
    // A failed context build is fatal: the reason is shown in a dialog and the process exits with
    // 1.
    if (!context.error.isEmpty()) {
        QMessageBox::critical(nullptr, config.productName,
                              QObject::tr("Tamarel could not start: %1").arg(context.error));
        return 1;
    }
    app::AppStyle appStyle(application);
    appStyle.setSheet(context.styleSheet);
    core::installWheelGuard(application);
    QObject::connect(&core::themeStore(), &core::ThemeStore::changed, &application,
                     [&appStyle] { applyTheme(appStyle); });

    core::KeychainSecretStore secrets(config.identifier);
    app::ClientShell client(config, core::FileStore::userStore(), secrets, serviceDir, std::move(localService));
    app::MainWindow &window = client.window();

    // Errors reported to the application go to the main window's error boundary.
    application.setErrorSink([&window](const QString &error) { window.errorBoundary().catchError(error); });
    appStyle.track(window);
    QObject::connect(&window, &app::MainWindow::routed,
                     [](const QString &path) { trace(QStringLiteral("route ") + path); });
    QObject::connect(&deepLinks, &shell::DeepLinkHandler::navigate, &window,
                     [&window](const QString &path) { window.navigate(path); });
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, &window, [&window] {
        window.bringToFront();
        trace(QStringLiteral("activated"));
    });
    QObject::connect(&instance, &shell::SingleInstance::linkReceived, &deepLinks,
                     [&deepLinks](const QString &url) { deepLinks.handle({url}); });

    std::unique_ptr<shell::Updater> updater;
    std::unique_ptr<shell::UpdatePromptModel> prompt;
    std::unique_ptr<shell::UpdatePrompt> promptView;
    std::unique_ptr<shell::UpdateChecks> updateChecks;
    // Creates the updater, the prompt model, the prompt view and the check scheduler together and
    // connects them; the unique_ptrs keep them alive until main returns. The prompt restarts
    // through ProcessControl, so the instance socket is released first.
    auto startUpdates = [&] {
        updater = std::make_unique<shell::Updater>(shell::Updater::settingsFor(config));
        prompt = std::make_unique<shell::UpdatePromptModel>(
            *updater, [&process](QString *error) { return process.restart(error); });
        promptView = std::make_unique<shell::UpdatePrompt>(*prompt, &window);
        updateChecks = std::make_unique<shell::UpdateChecks>(*updater);
        QObject::connect(updateChecks.get(), &shell::UpdateChecks::updateFound, prompt.get(),
                         &shell::UpdatePromptModel::offer);
        QObject::connect(&application, &shell::ShellApplication::checkUpdateRequested, updateChecks.get(),
                         &shell::UpdateChecks::checkOnRequest);
        updateChecks->checkAtStart();
    };

    // The first screen is drawn once the session is restored; it needs no answer of the
    // service, whose calls are held until it answers. What the first screen does not
    // need waits until it is drawn: the embedded service (on two cores it would take
    // one from the window), the updater with its prompt and check and the feed's banner
    // (their first https call loads the TLS libraries) and the window icon (sent to the
    // window system image by image).
    if (embeddedService != nullptr) {
        QObject::connect(embeddedService, &core::LocalService::ready,
                         [](const QUrl &url) { trace(QStringLiteral("service ") + url.toString()); });
    }
    // Each ready emission installs a new AfterFirstPaint filter, parented to the application.
    QObject::connect(&client, &app::ClientShell::ready, [&] {
        trace(QStringLiteral("ready"));
        application.installEventFilter(new AfterFirstPaint(
            [&] {
                trace(QStringLiteral("drawn"));
                if (embeddedService != nullptr)
                    embeddedService->start();
                application.setWindowIcon(context.windowIcon());
                // The banner takes its model over, so the model is not owned here.
                window.addTopStrip(new shell::UpdateFeedBanner(
                    new shell::UpdateFeedModel(QUrl(config.siteUrl), config.version, core::FileStore::userStore())));
                startUpdates();
            },
            &application));
    });
    window.show();
    // A link given on the command line is handled after the window is shown and before the client
    // starts.
    if (!link.isEmpty())
        deepLinks.handle({link});
    // The client's ready signal, connected above, is what starts the deferred work.
    client.start();

    // 3. Event loop.
    return QApplication::exec();
}
