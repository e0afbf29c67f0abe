#pragma once

#include <QObject>
#include <QProcess>
#include <QUrl>

class QNetworkAccessManager;

namespace tamarel::core {

// The embedded local service: a private tamarel-server child process on
// 127.0.0.1 with a free port and a SQLite database in the user's data folder.
// It is started when no service address is configured and stopped on exit.
class LocalService : public QObject {
    Q_OBJECT
public:
    LocalService(QString program, QStringList arguments, QObject *parent = nullptr);
    ~LocalService() override;

    // tamarel-server beside the client program.
    static QString defaultProgram();
    // Loopback, any free port, the database in `dataDir`, no e-mailed codes.
    static QStringList defaultArguments(const QString &dataDir);
    // The port from the service's first output line ("listening 127.0.0.1:43121").
    static int portFromFirstLine(const QByteArray &line);
    // The answer of GET /api/health from a tamarel-server that serves requests.
    static bool isHealthAnswer(int status, const QByteArray &body);

    void start();
    void stop();
    QUrl url() const { return m_url; }

Q_SIGNALS:
    void ready(const QUrl &url);
    void failed(const QString &message);

private:
    void readFirstLine();
    void probe();

    QString m_program;
    QStringList m_arguments;
    QProcess m_process;
    QNetworkAccessManager *m_network;
    QUrl m_url;
    int m_probes = 0;
};

} // namespace tamarel::core
