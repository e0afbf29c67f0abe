#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

namespace tamarel::core {
class KeyValueStore;
}

namespace tamarel::shell {

// The product site's download feed: decided once per start whether a newer
// version than the running one is out and not dismissed. Every failure keeps
// the notice hidden.
class UpdateFeedModel : public QObject {
    Q_OBJECT
public:
    static constexpr auto dismissedKey = "tamarel_update_dismissed_version";

    UpdateFeedModel(QUrl siteUrl, QString appVersion, core::KeyValueStore &store, QObject *parent = nullptr);

    // Fetches the feed once; decided() follows unless this model is gone.
    void start();

    bool isVisible() const { return m_visible; }
    QString version() const { return m_version; }
    QString notes() const { return m_notes; }
    // The site page to open for the download: always http or https.
    QUrl downloadUrl() const { return m_downloadUrl; }

    // Hides the notice for this version from now on.
    void dismiss();

Q_SIGNALS:
    void decided(bool visible);

private:
    void read(const QByteArray &body);

    QUrl m_siteUrl;
    QString m_appVersion;
    core::KeyValueStore &m_store;
    QNetworkAccessManager m_network;
    bool m_visible = false;
    QString m_version;
    QString m_notes;
    QUrl m_downloadUrl;
};

} // namespace tamarel::shell
