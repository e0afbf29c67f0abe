// Two real client processes: the second hands over to the first and ends.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Runs the client binary as real processes, each with the same environment: one long-lived first
// process whose printed lines the tests read, and second launches that must end by themselves.
class ClientProcesses : public testing::Test {
protected:
    void SetUp() override
    {
        // All state the client writes goes under this temporary home, through the XDG variables
        // set below.
        ASSERT_TRUE(m_home.isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the client run without a display.
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("TAMAREL_TRACE"), QStringLiteral("1"));
        // A fresh random key for each test, so each test's launches are paired only with that
        // test's first process.
        m_env.insert(QStringLiteral("TAMAREL_INSTANCE_KEY"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    }

    void TearDown() override
    {
        // Only the first process can outlive a test; launchAgain always waits for or kills its own
        // process.
        if (m_first.state() != QProcess::NotRunning) {
            m_first.kill();
            m_first.waitForFinished(5000);
        }
    }

    // An ASSERT failing here returns from this helper only, not from the test. Lines read up to
    // and including "ready" are kept in m_seen, so output printed during start-up can still be
    // checked.
    void startFirst(const QStringList &arguments = {})
    {
        m_first.setProcessEnvironment(m_env);
        m_first.start(QStringLiteral(TAMAREL_CLIENT_BINARY), arguments);
        ASSERT_TRUE(m_first.waitForStarted(10000));
        ASSERT_TRUE(waitForLine(QStringLiteral("ready")));
    }

    // Runs a second launch to its end and returns its exit code.
    int launchAgain(const QStringList &arguments)
    {
        QProcess second;
        second.setProcessEnvironment(m_env);
        second.start(QStringLiteral(TAMAREL_CLIENT_BINARY), arguments);
        // A second launch that never ends within 15 s is killed and reported as -1, which fails
        // every EXPECT_EQ against 0.
        if (!second.waitForFinished(15000)) {
            second.kill();
            return -1;
        }
        return second.exitCode();
    }

    // Waits for the first process to print `line`; lines before it are consumed.
    bool waitForLine(const QString &line)
    {
        // One 15 s deadline covers the whole wait, however many reads it takes.
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            while (m_first.canReadLine()) {
                const QString got = QString::fromUtf8(m_first.readLine()).trimmed();
                m_seen << got;
                if (got == line)
                    return true;
            }
            // remainingTime() can reach 0, or -1 meaning "forever"; qMax keeps each wait at least
            // 1 ms and always bounded.
            m_first.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        }
        return false;
    }

    // Lines printed so far and not yet consumed, without waiting.
    QStringList pendingLines()
    {
        // Gives output that is still arriving up to 200 ms; the lines returned are not added to
        // m_seen.
        m_first.waitForReadyRead(200);
        QStringList out;
        while (m_first.canReadLine())
            out << QString::fromUtf8(m_first.readLine()).trimmed();
        return out;
    }

    QTemporaryDir m_home;
    QProcessEnvironment m_env;
    QProcess m_first;
    QStringList m_seen;
};

TEST_F(ClientProcesses, SecondLaunchFocusesTheFirstAndRoutesItsLink)
{
    startFirst();
    EXPECT_EQ(launchAgain({QStringLiteral("tamarel://Sales/Invoices")}), 0);
    // Each waitForLine consumes lines, so this "activated" and the route after it must come from
    // the launch just made.
    ASSERT_TRUE(waitForLine(QStringLiteral("activated")));
    ASSERT_TRUE(waitForLine(QStringLiteral("route /Sales/Invoices")));

    // The scheme matches without regard to case: both spellings open "/Home".
    EXPECT_EQ(launchAgain({QStringLiteral("TAMAREL://Home")}), 0);
    // Waiting for the route consumes the "activated" printed before it, so the next wait for
    // "activated" needs a new launch.
    ASSERT_TRUE(waitForLine(QStringLiteral("route /Home")));
    EXPECT_EQ(launchAgain({QStringLiteral("tamarel://Home")}), 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("activated")));
    ASSERT_TRUE(waitForLine(QStringLiteral("route /Home")));

    // Any other argument only brings the window forward.
    EXPECT_EQ(launchAgain({QStringLiteral("--open"), QStringLiteral("/etc/passwd")}), 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("activated")));
    // Lines printed after "activated" must contain no route at all.
    for (const QString &line : pendingLines())
        EXPECT_FALSE(line.startsWith(QStringLiteral("route"))) << qPrintable(line);
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

TEST_F(ClientProcesses, ALaunchLinkDeliveredAgainAsAnEventOpensOnce)
{
    startFirst({QStringLiteral("tamarel://Items")});
    // The launch link is routed before "ready", so its line is already among the lines read by
    // startFirst.
    EXPECT_TRUE(m_seen.contains(QStringLiteral("route /Items")));
    EXPECT_EQ(launchAgain({QStringLiteral("tamarel://Items")}), 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("activated")));
    for (const QString &line : pendingLines())
        EXPECT_NE(line, QStringLiteral("route /Items"));
}

} // namespace
