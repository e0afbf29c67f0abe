/*
 * Runs the server as a child process, learns its port from the first line it writes to standard
 * output, then polls its health endpoint until it answers, reporting the result through ready()
 * with the loopback URL or through failed() with a message. The constructor wires the process
 * signals, start() launches the child, readFirstLine() reads the port, and probe() repeats on a
 * timer. m_url is the shared marker for the child having named its port: it stays invalid until
 * then. stop() asks the child to end and kills it if it does not.
 */
#include "core/service/LocalService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace tamarel::core {
namespace {

// Up to 50 probes, 100 ms apart, give the service about five seconds after it names its port, plus
// each probe's own round trip.
constexpr int kMaxProbes = 50;
constexpr int kProbeIntervalMs = 100;
// stop() uses this twice, for terminate and then for kill, so it can block for up to ten seconds.
constexpr int kStopWaitMs = 5000;

} // namespace

LocalService::LocalService(QString program, QStringList arguments, QObject *parent)
    : QObject(parent)
    , m_program(std::move(program))
    , m_arguments(std::move(arguments))
    , m_network(new QNetworkAccessManager(this))
{
    // Standard error goes straight to the client's own standard error, so only standard output is
    // read for the port line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // The service ends with the client, even when the client is killed.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &LocalService::readFirstLine);
    // Queued: start() may fail at once, before whoever started it has connected.
    connect(
        &m_process, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            // Only a failed launch is reported here; a child that exits later reaches the finished
            // handler instead.
            if (error == QProcess::FailedToStart)
                Q_EMIT failed(tr("The local service could not start: %1").arg(m_process.errorString()));
        },
        Qt::QueuedConnection);
    connect(&m_process, &QProcess::finished, this, [this] {
        // Once the port is known, an exit emits nothing from this handler.
        if (!m_url.isValid())
            Q_EMIT failed(tr("The local service stopped while starting"));
    });
}

LocalService::~LocalService()
{
    stop();
}

QString LocalService::defaultProgram()
{
    // The executable beside the client is preferred, with symlinks resolved; otherwise the bare
    // name is left for QProcess to find on PATH.
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tamarel-server")));
    return beside.isExecutable() ? beside.canonicalFilePath() : QStringLiteral("tamarel-server");
}

QStringList LocalService::defaultArguments(const QString &dataDir)
{
    // Port 0 lets the system choose a free port, which is why the port must be read back from the
    // output.
    return {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data-dir"), dataDir,
            QStringLiteral("--database"), QDir(dataDir).filePath(QStringLiteral("tamarel.db")), QStringLiteral("--otp"),
            QStringLiteral("off"),
            // One person's requests: a few threads serve them, and start in no time.
            QStringLiteral("--workers"), QStringLiteral("4")};
}

int LocalService::portFromFirstLine(const QByteArray &line)
{
    static const QRegularExpression port(QStringLiteral(":(\\d{1,5})\\s*$"));
    const auto match = port.match(QString::fromUtf8(line).trimmed());
    const int value = match.hasMatch() ? match.captured(1).toInt() : 0;
    return value > 0 && value < 65536 ? value : 0;
}

void LocalService::start()
{
    m_process.start(m_program, m_arguments);
}

void LocalService::readFirstLine()
{
    // Output can arrive as a partial line, so nothing is read until a whole line is there, and
    // nothing after the port is known.
    if (m_url.isValid() || !m_process.canReadLine())
        return;
    const int port = portFromFirstLine(m_process.readLine());
    if (port == 0) {
        Q_EMIT failed(tr("The local service did not say where it listens"));
        stop();
        return;
    }
    m_url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    // The rest of its output is not ours to read; keep the pipe from filling.
    disconnect(&m_process, &QProcess::readyReadStandardOutput, this, nullptr);
    connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { m_process.readAll(); });
    // The first probe goes out at once; later ones come from the timer.
    probe();
}

bool LocalService::isHealthAnswer(int status, const QByteArray &body)
{
    // Expects a 200 status with a body of the form {"data":{"status":"ok"}}; a body that does not
    // parse gives empty objects and false.
    return status == 200 &&
           QJsonDocument::fromJson(body).object().value(u"data").toObject().value(u"status").toString() ==
               QLatin1String("ok");
}

void LocalService::probe()
{
    QNetworkReply *reply = m_network->get(QNetworkRequest(m_url.resolved(QUrl(QStringLiteral("/api/health")))));
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Status 0 means no HTTP answer at all, such as a refused connection while the service is
        // still binding, and leads to another try.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (isHealthAnswer(status, reply->readAll())) {
            Q_EMIT ready(m_url);
        } else if (status > 0) {
            // Something answers on the port, but not as this service does.
            Q_EMIT failed(tr("The local service does not answer"));
            stop();
        } else if (++m_probes < kMaxProbes) {
            QTimer::singleShot(kProbeIntervalMs, this, &LocalService::probe);
        } else {
            Q_EMIT failed(tr("The local service does not answer"));
        }
    });
}

void LocalService::stop()
{
    // Returns at once when no child runs, so the destructor does nothing after an explicit stop().
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate(); // SIGTERM: requests in flight finish, then it exits
    if (!m_process.waitForFinished(kStopWaitMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopWaitMs);
    }
}

} // namespace tamarel::core
