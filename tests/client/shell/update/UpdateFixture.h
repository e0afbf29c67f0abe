#pragma once

#include "support/LoopbackHttpServer.h"
#include "MinisignTool.h"
#include "shell/update/Updater.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A release published on a loopback server and a program file to update.
class UpdateFixture : public testing::Test {
public:
    static constexpr auto running = "1.0.16";
    static constexpr auto platform = "test-x86_64";

    struct Release {
        QString version = QStringLiteral("1.0.17");
        QByteArray package = QByteArray("new program ").repeated(300000);
        QString signer = QStringLiteral("release");
        QString trustedComment = QStringLiteral("version:1.0.17");
        bool legacy = false;
        bool sign = true;
        QByteArray servedPackage; // differs from `package` when tampered with
        bool sendLength = true;
    };

protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    void publish(Release release);
    tamarel::shell::Updater::Settings settings() const;
    QString targetPath() const { return m_dir.filePath(QStringLiteral("tamarel")); }
    QByteArray targetContents() const;
    QStringList programFolder() const;

    static tamarel::shell::UpdateCheck checkNow(tamarel::shell::Updater &updater);
    // Runs download-and-install to its end; returns the error, empty on success.
    static QString install(tamarel::shell::Updater &updater, const tamarel::shell::Update &update);

    static inline std::unique_ptr<MinisignTool> keys;
    LoopbackHttpServer m_server;
    QTemporaryDir m_dir;
};
