#pragma once

#include "shell/update/DownloadEvent.h"
#include "shell/update/Minisign.h"

#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace tamarel::shell {

// One package on its way in: streamed into a temporary file beside the
// install target while it is hashed, verified when complete, and only then
// made executable and renamed over the target. On any failure the temporary
// file is dropped and the target stays as it was.
class PackageDownload : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 maximumSize = qint64(1) << 30;

    PackageDownload(minisign::PublicKey key, minisign::Signature signature, QString target, QObject *parent = nullptr);
    ~PackageDownload() override;

    // Starts the transfer; done() follows exactly once, possibly at once.
    void start(QNetworkAccessManager &network, const QUrl &url);

Q_SIGNALS:
    void event(const tamarel::shell::DownloadEvent &event);
    // Empty error on success.
    void done(const QString &error);

private:
    void receive();
    void complete();
    void fail(const QString &error);
    void startOnce();
    QString install();

    minisign::PublicKey m_key;
    minisign::Signature m_signature;
    QString m_target;
    std::unique_ptr<QSaveFile> m_file;
    minisign::Digest m_digest;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    bool m_started = false;
    bool m_over = false;
    QString m_error;
};

} // namespace tamarel::shell
