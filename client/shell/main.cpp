#include "app/MainWindow.h"
#include "app/PlaceholderScreen.h"
#include "app/Router.h"
#include "core/storage/KeyValueStore.h"
#include "shell/ShellApplication.h"
#include "shell/StartupContext.h"
#include "shell/boundary/ErrorBoundary.h"
#include "shell/config/AppConfig.h"
#include "shell/deeplink/DeepLink.h"
#include "shell/instance/SingleInstance.h"
#include "shell/notices/NoticeOverlay.h"
#include "shell/notices/ShellNotices.h"
#include "shell/process/ProcessControl.h"
#include "shell/update/UpdateChecks.h"
#include "shell/update/UpdateFeedBanner.h"
#include "shell/update/UpdateFeedModel.h"
#include "shell/update/UpdatePrompt.h"
#include "shell/update/UpdatePromptModel.h"
#include "shell/update/Updater.h"

#include <QMessageBox>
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
    const shell::StartupContext context = shell::StartupContext::build(config, QStringLiteral("dark"));
    if (!context.error.isEmpty()) {
        QMessageBox::critical(nullptr, config.productName,
                              QObject::tr("Tamarel could not start: %1").arg(context.error));
        return 1;
    }
    application.setStyleSheet(context.styleSheet);
    application.setWindowIcon(context.windowIcon);

    app::MainWindow window(config, [](const QString &location) { return new app::PlaceholderScreen(location); });
    application.setErrorSink([&window](const QString &error) { window.errorBoundary().catchError(error); });
    QObject::connect(&window, &app::MainWindow::routed,
                     [](const QString &path) { trace(QStringLiteral("route ") + path); });
    QObject::connect(&deepLinks, &shell::DeepLinkHandler::navigate, &window,
                     [&window](const QString &path) { window.router().navigate(path); });
    QObject::connect(&instance, &shell::SingleInstance::activationRequested, &window, [&window] {
        window.bringToFront();
        trace(QStringLiteral("activated"));
    });
    QObject::connect(&instance, &shell::SingleInstance::linkReceived, &deepLinks,
                     [&deepLinks](const QString &url) { deepLinks.handle({url}); });

    shell::ShellNotices notices;
    auto *noticeOverlay = new shell::NoticeOverlay(&window);
    QObject::connect(&notices, &shell::ShellNotices::notice, noticeOverlay, &shell::NoticeOverlay::present);

    shell::UpdatePromptModel prompt(updater, [&process](QString *error) { return process.restart(error); });
    shell::UpdatePrompt promptView(prompt, &window);
    shell::UpdateChecks updateChecks(updater, notices);
    QObject::connect(&updateChecks, &shell::UpdateChecks::updateFound, &prompt, &shell::UpdatePromptModel::offer);
    QObject::connect(&application, &shell::ShellApplication::checkUpdateRequested, &updateChecks,
                     &shell::UpdateChecks::checkOnRequest);
    window.addTopStrip(new shell::UpdateFeedBanner(
        new shell::UpdateFeedModel(QUrl(config.siteUrl), config.version, core::FileStore::userStore())));

    window.show();
    updateChecks.checkAtStart();
    if (!link.isEmpty())
        deepLinks.handle({link});
    trace(QStringLiteral("ready"));

    // 3. Event loop.
    return QApplication::exec();
}
