/*
 * Checks for and installs signed updates. check fetches the manifest from the configured endpoint,
 * parses it, and offers an Update only when it is newer than the running version and has a package
 * for this platform. downloadAndInstall first runs refusal, which checks the key, the signature,
 * the trusted comment and the signed version. Only then does it pass the key and signature to a
 * PackageDownload, whose progress is relayed as downloadEvent and which ends in installed or
 * installFailed. m_download keeps a second install from starting while one runs.
 */
#include "shell/update/Updater.h"

#include "common/version/VersionCompare.h"
#include "shell/config/AppConfig.h"
#include "shell/update/PackageDownload.h"
#include "shell/update/UpdateNetwork.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace tamarel::shell {

namespace {

bool isNewer(const QString &candidate, const QString &current)
{
    return isNewerVersion(candidate.toStdString(), current.toStdString());
}

} // namespace

Updater::Updater(Settings settings, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
{
}

Updater::~Updater() = default;

Updater::Settings Updater::settingsFor(const AppConfig &config)
{
    return Settings{QUrl(config.updateEndpoint), config.updatePublicKey.toLatin1(), config.version,
                    UpdateManifest::currentPlatform(), QCoreApplication::applicationFilePath()};
}

void Updater::check(QObject *context, std::function<void(const UpdateCheck &)> done)
{
    if (!isAllowedUpdateUrl(m_settings.endpoint)) {
        // The refusal is delivered through the event loop, so done runs after check returns, as it
        // would for a reply, and not at all if context is destroyed first.
        QMetaObject::invokeMethod(
            context,
            [done] {
                done(UpdateCheck{std::nullopt, tr("The update address must use https.")});
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkReply *reply = m_network.get(updateRequest(m_settings.endpoint));
    refuseUnsafeRedirects(reply);
    // deleteLater defers deletion, so the handler connected below can still read the reply after
    // finished.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    // If context dies mid-transfer the reply is aborted, and because the handler's context is
    // gone, done is not called.
    connect(context, &QObject::destroyed, reply, &QNetworkReply::abort);
    connect(reply, &QNetworkReply::finished, context, [this, reply, done = std::move(done)] {
        if (reply->error() != QNetworkReply::NoError) {
            done(UpdateCheck{std::nullopt, tr("The update server could not be reached: %1").arg(transferError(reply))});
            return;
        }
        UpdateCheck result;
        // parse fills the error on failure; otherwise offerFrom may set one, or return no update
        // with no error, which means nothing newer.
        if (const auto manifest = UpdateManifest::parse(reply->readAll(), &result.error))
            result.update = offerFrom(*manifest, &result.error);
        done(result);
    });
}

std::optional<Update> Updater::offerFrom(const UpdateManifest &manifest, QString *error) const
{
    // Not being newer is not an error: no update and an empty error.
    if (!isNewer(manifest.version, m_settings.currentVersion))
        return std::nullopt;
    const auto package = manifest.platforms.constFind(m_settings.platform);
    if (package == manifest.platforms.constEnd()) {
        *error = tr("Version %1 has no package for %2.").arg(manifest.version, m_settings.platform);
        return std::nullopt;
    }
    return Update{manifest.version, m_settings.currentVersion, manifest.pubDate,
                  manifest.notes,   manifest.rawJson,          *package};
}

QString Updater::refusal(const Update &update, minisign::PublicKey *key, minisign::Signature *signature) const
{
    // m_download is a QPointer, so it is null once the running download is cleared or destroyed.
    if (m_download)
        return tr("An update is already being installed.");
    // Checked again here because downloadAndInstall accepts any Update, not just one produced by
    // check.
    if (!isNewer(update.version, m_settings.currentVersion))
        return tr("Version %1 is not newer than the running version %2, so it is not installed.")
            .arg(update.version, m_settings.currentVersion);
    if (!isAllowedUpdateUrl(update.package.url))
        return tr("The update package address must use https.");
    QString error;
    const auto parsedKey = minisign::parsePublicKey(m_settings.publicKey, &error);
    if (!parsedKey)
        return error;
    const auto parsedSignature = minisign::parseSignature(update.package.signature, &error);
    if (!parsedSignature)
        return error;
    // An empty result means the trusted comment verified.
    error = minisign::verifyTrustedComment(*parsedKey, *parsedSignature);
    if (!error.isEmpty())
        return error;
    // An older package keeps its valid signature forever; the signed version
    // stops it from being offered again under a newer version number.
    const QString signedFor = signedVersion(parsedSignature->trustedComment);
    if (signedFor != update.version)
        return tr("The update signature is for version %1, not for version %2.")
            .arg(signedFor.isEmpty() ? tr("(none)") : signedFor, update.version);
    *key = *parsedKey;
    *signature = *parsedSignature;
    return {};
}

void Updater::downloadAndInstall(const Update &update)
{
    minisign::PublicKey key;
    minisign::Signature signature;
    const QString refused = refusal(update, &key, &signature);
    if (!refused.isEmpty()) {
        Q_EMIT installFailed(refused);
        return;
    }
    // Parented to the Updater, so it goes when the Updater does if it has not finished.
    auto *download = new PackageDownload(std::move(key), std::move(signature), m_settings.installTarget, this);
    m_download = download;
    connect(download, &PackageDownload::event, this, &Updater::downloadEvent);
    connect(download, &PackageDownload::done, this, [this, download](const QString &error) {
        // deleteLater, not delete, because done is emitted from inside the download object.
        download->deleteLater();
        m_download.clear();
        if (error.isEmpty())
            Q_EMIT installed();
        else
            Q_EMIT installFailed(error);
    });
    // Started only after the connections are in place, so no event or result is missed.
    download->start(m_network, update.package.url);
}

} // namespace tamarel::shell
