/*
 * Turns the JSON text of an update manifest into an UpdateManifest, gives this build's platform
 * key, and reads the signed version from a signature's trusted comment. parse stops at the first
 * problem, writes a translated message into *error and returns no value. A manifest it does return
 * has a non-empty version, and each platform entry in it has an absolute URL and a non-empty
 * decoded signature.
 */
#include "shell/update/UpdateManifest.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QSysInfo>

namespace tamarel::shell {

namespace {

// These free functions are not QObject members, so this helper translates their messages under the
// "UpdateManifest" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("UpdateManifest", text);
}

} // namespace

std::optional<UpdateManifest> UpdateManifest::parse(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = tr("The update manifest is not a JSON object.");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    UpdateManifest manifest;
    manifest.rawJson = root;
    // toString gives an empty string for a missing or non-string value, so a numeric version also
    // fails the check below.
    manifest.version = root.value(QStringLiteral("version")).toString();
    if (manifest.version.isEmpty()) {
        *error = tr("The update manifest has no version.");
        return std::nullopt;
    }
    manifest.notes = root.value(QStringLiteral("notes")).toString();
    manifest.pubDate = root.value(QStringLiteral("pub_date")).toString();
    // A missing "platforms" becomes an empty object, so such a manifest still parses, with no
    // packages.
    const QJsonObject platforms = root.value(QStringLiteral("platforms")).toObject();
    for (auto it = platforms.begin(); it != platforms.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // StrictMode rejects malformed text instead of repairing it; isRelative rejects an address
        // with no scheme, such as "pkg/app.tar".
        const QUrl url(entry.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
        if (!url.isValid() || url.isRelative()) {
            *error = tr("The update manifest has no valid package address for %1.").arg(it.key());
            return std::nullopt;
        }
        // With AbortOnBase64DecodingErrors, bad base64 gives a failed result instead of partial
        // bytes; a missing signature decodes to empty and is refused by isEmpty.
        const auto signature = QByteArray::fromBase64Encoding(
            entry.value(QStringLiteral("signature")).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!signature || signature.decoded.isEmpty()) {
            *error = tr("The update manifest has no signature for %1.").arg(it.key());
            return std::nullopt;
        }
        manifest.platforms.insert(it.key(), UpdatePackage{url, *signature});
    }
    return manifest;
}

QString UpdateManifest::currentPlatform()
{
    return QSysInfo::kernelType() + QLatin1Char('-') + QSysInfo::currentCpuArchitecture();
}

QString signedVersion(const QByteArray &trustedComment)
{
    static constexpr QByteArrayView prefix = "version:";
    // simplified() collapses whitespace runs, so splitting on one space yields words; the first
    // word starting with "version:" wins, so "timestamp:1 version:2.4.0" gives "2.4.0", and a bare
    // "version:" gives empty.
    for (const QByteArray &word : trustedComment.simplified().split(' ')) {
        if (word.startsWith(prefix))
            return QString::fromUtf8(word.sliced(prefix.size()));
    }
    return {};
}

} // namespace tamarel::shell
