#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <optional>

namespace tamarel::shell {

// One platform's package in the manifest: where it is and its .minisig file.
struct UpdatePackage {
    QUrl url;
    QByteArray signature;
};

// The update manifest `latest.json` (format in docs/update-manifest.md).
struct UpdateManifest {
    QString version;
    QString notes;
    QString pubDate;
    QHash<QString, UpdatePackage> platforms;
    QJsonObject rawJson;

    static std::optional<UpdateManifest> parse(const QByteArray &json, QString *error);

    // The platform key of this build, such as "linux-x86_64".
    static QString currentPlatform();
};

// The version a signature vouches for: the "version:<text>" word of its
// trusted comment, or empty when it names none.
QString signedVersion(const QByteArray &trustedComment);

} // namespace tamarel::shell
