/*
 * Keeps one running instance per key. claimOrHandOver either sends this launch's link to an
 * instance already listening on a local socket and returns false, or becomes primary by listening
 * itself. The primary reads one newline-ended JSON message per connection, emits
 * activationRequested, then linkReceived when a url is present. release closes the server.
 */
#include "shell/instance/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

namespace tamarel::shell {
namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr qint64 kMaxMessageBytes = 64 * 1024;

} // namespace

SingleInstance::SingleInstance(QString key, QObject *parent)
    : QObject(parent)
    , m_key(std::move(key))
{
}

QString SingleInstance::defaultKey(const QString &identifier)
{
    // The key mixes the identifier, the user name and an optional override, and keeps 16 hex
    // characters of the SHA-256. That gives each user a separate name that works for both the lock
    // file and the socket.
    const QByteArray override = qgetenv("TAMAREL_INSTANCE_KEY");
    const QByteArray user = qgetenv("USER").isEmpty() ? qgetenv("USERNAME") : qgetenv("USER");
    const QByteArray seed = identifier.toUtf8() + '|' + user + '|' + override;
    return QStringLiteral("tamarel-") +
           QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(16));
}

bool SingleInstance::claimOrHandOver(const QString &link)
{
    // The lock makes "is anyone listening? if not, listen" one step, so two
    // launches at the same moment cannot both become primary.
    QLockFile lock(QDir::temp().filePath(m_key + QStringLiteral(".lock")));
    // If the lock cannot be taken within 5 s, a successful hand-over makes this launch exit.
    // Otherwise it carries on as primary without a server.
    if (!lock.tryLock(5000))
        return !handOver(link);

    // While holding the lock, a successful hand-over means another instance is already listening.
    if (handOver(link))
        return false;
    QLocalServer::removeServer(m_key); // a socket file left by a crashed instance
    m_server = new QLocalServer(this);
    // Only the same user can connect to the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_key)) {
        qWarning("Tamarel: cannot listen for other launches: %s", qPrintable(m_server->errorString()));
        // A failed listen only warns: this instance stays primary, but later launches cannot reach
        // it.
        return true;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // All pending connections are drained, and each socket deletes itself once it disconnects.
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        }
    });
    return true;
}

bool SingleInstance::handOver(const QString &link)
{
    QLocalSocket socket;
    socket.connectToServer(m_key);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    QJsonObject message{{QStringLiteral("activate"), true}};
    if (!link.isEmpty())
        message.insert(QStringLiteral("url"), link);
    // The newline ends the message, so the reader can wait for canReadLine.
    socket.write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        // A message with no newline is aborted once it exceeds 64 KiB; below that, more data is
        // awaited.
        if (socket->bytesAvailable() > kMaxMessageBytes)
            socket->abort();
        return;
    }
    // Malformed JSON gives an empty object, which still activates the window but carries no link.
    const QJsonObject message = QJsonDocument::fromJson(socket->readLine(kMaxMessageBytes)).object();
    socket->disconnectFromServer();
    Q_EMIT activationRequested();
    const QString url = message.value(QStringLiteral("url")).toString();
    if (!url.isEmpty())
        Q_EMIT linkReceived(url);
}

void SingleInstance::release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        // Clearing the pointer makes a second call do nothing.
        m_server = nullptr;
    }
}

} // namespace tamarel::shell
