#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace tamarel::shell {

// The application's fixed configuration and its build-time settings, in one place.
struct AppConfig {
    QString productName;
    QString version;
    QString identifier;
    QString windowLabel;
    QString windowTitle;
    QSize windowSize;
    QString urlScheme;
    QString minimumMacOSVersion;
    QStringList iconPaths;

    // Build-time settings; tests construct configurations with their own values.
    QString updateEndpoint;
    QString updatePublicKey;
    QString siteUrl;
    QString serviceUrl;

    static const AppConfig &builtIn();
};

} // namespace tamarel::shell
