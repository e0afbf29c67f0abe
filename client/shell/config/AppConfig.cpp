/*
 * Builds the application's single fixed configuration on first use. Names, window defaults and
 * icon paths are written here, while the version, update, site and service values come from
 * build-setting macros.
 */
#include "shell/config/AppConfig.h"

#include "shell/BuildSettings.h"

namespace tamarel::shell {

const AppConfig &AppConfig::builtIn()
{
    // Designated initializers must follow AppConfig's member order, so adding a field means
    // placing it here in the same position.
    static const AppConfig config{
        .productName = QStringLiteral("Tamarel"),
        .version = QStringLiteral(TAMAREL_BUILD_VERSION),
        .identifier = QStringLiteral("com.kelto.desktop"),
        .windowLabel = QStringLiteral("main"),
        .windowTitle = QStringLiteral("Tamarel"),
        .windowSize = QSize(1280, 800),
        .urlScheme = QStringLiteral("tamarel"),
        .minimumMacOSVersion = QStringLiteral("10.13"),
        .iconPaths = {QStringLiteral("/icons/32x32.png"), QStringLiteral("/icons/64x64.png"),
                      QStringLiteral("/icons/128x128.png"), QStringLiteral("/icons/128x128@2x.png"),
                      QStringLiteral("/icons/256x256.png"), QStringLiteral("/icons/256x256@2x.png"),
                      QStringLiteral("/icons/icon.icns"), QStringLiteral("/icons/icon.ico")},
        .updateEndpoint = QStringLiteral(TAMAREL_BUILD_UPDATE_ENDPOINT),
        .updatePublicKey = QStringLiteral(TAMAREL_BUILD_UPDATE_PUBKEY),
        .siteUrl = QStringLiteral(TAMAREL_BUILD_SITE_URL),
        .serviceUrl = QStringLiteral(TAMAREL_BUILD_SERVICE_URL),
    };
    return config;
}

} // namespace tamarel::shell
