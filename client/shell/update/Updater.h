#pragma once

#include "shell/update/DownloadEvent.h"
#include "shell/update/Minisign.h"
#include "shell/update/UpdateManifest.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace tamarel::shell {

struct AppConfig;
class PackageDownload;

// A newer signed version on offer.
struct Update {
    QString version;
    QString currentVersion;
    QString date;
    QString body; // release notes
    QJsonObject rawJson;
    UpdatePackage package;
};

// The answer of a check: an update, nothing newer (no update, no error) or an error.
struct UpdateCheck {
    std::optional<Update> update;
    QString error;
};

// The signed self-update: asks the update endpoint for the manifest, and
// downloads, verifies and installs a package over the running program.
class Updater : public QObject {
    Q_OBJECT
public:
    struct Settings {
        QUrl endpoint;
        QByteArray publicKey; // base64 of the minisign public key file
        QString currentVersion;
        QString platform;
        QString installTarget; // the program file that an update replaces
    };

    explicit Updater(Settings settings, QObject *parent = nullptr);
    ~Updater() override;

    // The settings of this build, replacing the running program file.
    static Settings settingsFor(const AppConfig &config);

    // `done` runs once, unless `context` is gone by then.
    void check(QObject *context, std::function<void(const UpdateCheck &)> done);

    // Emits downloadEvent()s, then installed() or installFailed().
    void downloadAndInstall(const Update &update);

Q_SIGNALS:
    void downloadEvent(const tamarel::shell::DownloadEvent &event);
    void installed();
    void installFailed(const QString &message);

private:
    QString refusal(const Update &update, minisign::PublicKey *key, minisign::Signature *signature) const;
    std::optional<Update> offerFrom(const UpdateManifest &manifest, QString *error) const;

    Settings m_settings;
    QNetworkAccessManager m_network;
    QPointer<PackageDownload> m_download;
};

} // namespace tamarel::shell
