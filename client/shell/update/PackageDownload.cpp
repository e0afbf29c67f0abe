/*
 * Streams one update package into a QSaveFile while hashing it, then verifies it and commits it.
 * start opens the save file and sends the request. receive handles each readyRead by writing
 * chunks and counting bytes. complete handles finished: it drains what is left, then either fails
 * or installs. receive and complete share m_over and m_error, so that done is emitted once. fail
 * cancels the save file, which leaves the target untouched.
 */
#include "shell/update/PackageDownload.h"

#include "shell/update/UpdateNetwork.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace tamarel::shell {

namespace {

// Owner read, write and execute; group and others read and execute.
constexpr QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther;

} // namespace

PackageDownload::PackageDownload(minisign::PublicKey key, minisign::Signature signature, QString target,
                                 QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
    , m_signature(std::move(signature))
    , m_target(std::move(target))
{
}

PackageDownload::~PackageDownload()
{
    // Disconnecting first keeps the abort from calling receive or complete on an object that is
    // being destroyed.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void PackageDownload::start(QNetworkAccessManager &network, const QUrl &url)
{
    m_file = std::make_unique<QSaveFile>(m_target);
    // Without the direct-write fallback, opening fails when no temporary file can be made, so the
    // target is never written in place.
    m_file->setDirectWriteFallback(false);
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(tr("The update cannot be written next to %1: %2").arg(m_target, m_file->errorString()));
        return;
    }
    m_reply = network.get(updateRequest(url));
    refuseUnsafeRedirects(m_reply);
    connect(m_reply, &QNetworkReply::readyRead, this, &PackageDownload::receive);
    connect(m_reply, &QNetworkReply::finished, this, &PackageDownload::complete);
}

void PackageDownload::startOnce()
{
    if (m_started)
        return;
    m_started = true;
    DownloadEvent started{DownloadEvent::Kind::Started, std::nullopt, 0};
    bool known = false;
    // A missing or non-numeric Content-Length leaves known false and contentLength empty. A
    // declared length above 1073741824 bytes sets the error before any byte is written.
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && length >= 0)
        started.contentLength = length;
    Q_EMIT event(started);
    if (known && length > maximumSize)
        m_error = tr("The update package is larger than 1 GiB.");
}

void PackageDownload::receive()
{
    // Bodies of error answers are not the package; complete() reports them.
    if (m_over || m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        return;
    startOnce();
    while (m_error.isEmpty() && m_reply->bytesAvailable() > 0) {
        // Reads at most 256 KiB at a time. The limit is checked on the running total before the
        // chunk is hashed or written, so the chunk that crosses 1 GiB is never saved.
        const QByteArray chunk = m_reply->read(256 * 1024);
        m_received += chunk.size();
        if (m_received > maximumSize) {
            m_error = tr("The update package is larger than 1 GiB.");
            break;
        }
        m_digest.addData(chunk);
        if (m_file->write(chunk) != chunk.size()) {
            m_error = tr("The update could not be saved: %1").arg(m_file->errorString());
            break;
        }
        Q_EMIT event(DownloadEvent{DownloadEvent::Kind::Progress, std::nullopt, chunk.size()});
    }
    // Aborting stops the transfer; finished still arrives, and complete reports m_error.
    if (!m_error.isEmpty() && !m_reply->isFinished())
        m_reply->abort();
}

void PackageDownload::complete()
{
    if (m_over)
        return;
    // A transfer error is recorded only when no earlier error was set, so a size or write error
    // keeps its own message.
    if (m_error.isEmpty() && m_reply->error() != QNetworkReply::NoError)
        m_error = tr("The update could not be downloaded: %1").arg(transferError(m_reply));
    // receive drains bytes that were still buffered when finished came; it does nothing for a
    // status other than 200.
    if (m_error.isEmpty())
        receive();
    m_over = true;
    m_reply->deleteLater();
    if (!m_error.isEmpty()) {
        fail(m_error);
        return;
    }
    // Covers replies whose status kept receive from running, so Started still comes before
    // Finished.
    startOnce();
    Q_EMIT event(DownloadEvent{DownloadEvent::Kind::Finished, std::nullopt, 0});
    const QString error = install();
    if (!error.isEmpty()) {
        fail(error);
        return;
    }
    Q_EMIT done(QString());
}

QString PackageDownload::install()
{
    const QString mismatch = minisign::verifyFile(m_key, m_signature, m_digest.result());
    if (!mismatch.isEmpty())
        return mismatch;
    // Permissions are set on the temporary file before commit renames it over the target, so the
    // file arrives already executable.
    if (!m_file->setPermissions(executable) || !m_file->commit())
        return tr("The update could not be installed: %1").arg(m_file->errorString());
    return {};
}

void PackageDownload::fail(const QString &error)
{
    // Set first, so that any later readyRead or finished is ignored.
    m_over = true;
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    Q_EMIT done(error);
}

} // namespace tamarel::shell
