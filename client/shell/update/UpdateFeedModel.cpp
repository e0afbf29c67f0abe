/*
 * Fetches a small JSON feed from the product site and decides whether to announce a newer version.
 * start requests the feed with caching turned off. read accepts it only when its version is newer
 * than the running one and is not the one the user dismissed; it then fills in the version, the
 * notes and the download URL. decided reports the outcome after every reply, and dismiss stores
 * the version so it is not offered again.
 */
#include "shell/update/UpdateFeedModel.h"

#include "common/version/VersionCompare.h"
#include "core/storage/KeyValueStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace tamarel::shell {

namespace {

bool isWebAddress(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

} // namespace

UpdateFeedModel::UpdateFeedModel(QUrl siteUrl, QString appVersion, core::KeyValueStore &store, QObject *parent)
    : QObject(parent)
    , m_siteUrl(std::move(siteUrl))
    , m_appVersion(std::move(appVersion))
    , m_store(store)
{
}

void UpdateFeedModel::start()
{
    // The leading slash resolves against the host root, so a site URL with a path still yields
    // /downloads/latest.json at the root.
    QNetworkRequest request(m_siteUrl.resolved(QUrl(QStringLiteral("/downloads/latest.json"))));
    // AlwaysNetwork and the no-cache headers keep local and intermediate caches from serving an
    // old feed.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(30000);
    QNetworkReply *reply = m_network.get(request);
    // The reply belongs to this model's network manager, so an answer that
    // arrives after the banner is gone is dropped with it.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // On a network error read is skipped, and decided reports the visibility unchanged.
        if (reply->error() == QNetworkReply::NoError)
            read(reply->readAll());
        Q_EMIT decided(m_visible);
    });
}

void UpdateFeedModel::read(const QByteArray &body)
{
    // Malformed JSON or a non-object gives an empty object, so the version is empty and nothing is
    // shown.
    const QJsonObject feed = QJsonDocument::fromJson(body).object();
    const QString version = feed.value(QStringLiteral("version")).toString();
    if (version.isEmpty() || !isNewerVersion(version.toStdString(), m_appVersion.toStdString()))
        return;
    if (m_store.get(QString::fromLatin1(dismissedKey)) == version)
        return;
    const QUrl fallback = m_siteUrl.resolved(QUrl(QStringLiteral("/download")));
    // A missing url defaults to /download. A relative one resolves against the site, and a result
    // that is not http or https falls back to /download.
    const QUrl target =
        m_siteUrl.resolved(QUrl(feed.value(QStringLiteral("url")).toString(QStringLiteral("/download"))));
    m_version = version;
    m_notes = feed.value(QStringLiteral("notes")).toString();
    m_downloadUrl = isWebAddress(target) ? target : fallback;
    m_visible = true;
}

void UpdateFeedModel::dismiss()
{
    // Only a shown banner can be dismissed. Only this version is stored, so a later, newer version
    // is still shown.
    if (!m_visible)
        return;
    m_store.set(QString::fromLatin1(dismissedKey), m_version);
    m_visible = false;
    Q_EMIT decided(false);
}

} // namespace tamarel::shell
