#pragma once

// What every screenshot gallery (programs for review, not tests) does around its
// own screens: a signed-in client against a real service on loopback, the two
// palettes, the window sizes, and each shot saved as a PNG named on stdout.

#include "app/ClientShell.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "shell/assets/AssetTable.h"
#include "shell/config/AppConfig.h"
#include "support/LiveService.h"

#include <QApplication>
#include <QDir>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>

namespace tamarel::gallery {

// The folder named on the command line, else `fallback`; made if missing.
inline QString outputFolder(int argc, char **argv, const char *fallback)
{
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(fallback);
    QDir().mkpath(folder);
    return folder;
}

inline const QStringList &palettes()
{
    static const QStringList names{QStringLiteral("dark"), QStringLiteral("light")};
    return names;
}

inline const QList<QSize> &windowSizes()
{
    static const QList<QSize> sizes{QSize(1280, 800), QSize(800, 600)};
    return sizes;
}

inline void applyPalette(QApplication &app, const QString &palette)
{
    app.setStyleSheet(
        QString::fromUtf8(assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette)).data));
}

// "-dark-1280": what a shot's name ends with.
inline QString shotSuffix(const QString &palette, const QSize &size)
{
    return QStringLiteral("-%1-%2").arg(palette).arg(size.width());
}

inline void shoot(QWidget &window, const QString &folder, const QString &name)
{
    QTest::qWait(400);
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    window.grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// The client's window, started against its own service with a private home.
class SignedOutClient {
public:
    SignedOutClient()
        : m_config(configFor(m_live))
        , m_persistent(m_home.filePath(QStringLiteral("storage.json")))
        , m_shell(m_config, m_persistent, m_secrets, m_home.filePath(QStringLiteral("service")))
    {
        m_shell.window().show();
        m_shell.start();
        QTest::qWait(500);
    }

    app::ClientShell &shell() { return m_shell; }
    QWidget &window() { return m_shell.window(); }

private:
    static shell::AppConfig configFor(const LiveService &live)
    {
        shell::AppConfig config = shell::AppConfig::builtIn();
        config.serviceUrl = live.url().toString();
        return config;
    }

    LiveService m_live{false};
    shell::AppConfig m_config;
    QTemporaryDir m_home;
    core::FileStore m_persistent;
    core::MemorySecretStore m_secrets;
    app::ClientShell m_shell;
};

} // namespace tamarel::gallery
