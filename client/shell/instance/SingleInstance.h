#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tamarel::shell {

// Keeps one running instance per user. The first process listens on a local
// socket; a later one hands its link (if any) over and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `key` names the instance; distinct keys never see each other.
    explicit SingleInstance(QString key, QObject *parent = nullptr);

    // The key for this user and application (TAMAREL_INSTANCE_KEY overrides it,
    // so that test runs stay apart from a user's running program).
    static QString defaultKey(const QString &identifier);

    // Returns true when this process is now the primary instance. Otherwise the
    // running instance was told to come forward (with `link` when not empty),
    // and the caller should end.
    bool claimOrHandOver(const QString &link);

    // Stops listening, so that a restarted process can become the primary.
    void release();

Q_SIGNALS:
    // A later launch asked the running instance to come forward.
    void activationRequested();
    // A later launch was started with a link of our scheme.
    void linkReceived(const QString &link);

private:
    bool handOver(const QString &link);
    void readMessage(QLocalSocket *socket);

    QString m_key;
    QLocalServer *m_server = nullptr;
};

} // namespace tamarel::shell
