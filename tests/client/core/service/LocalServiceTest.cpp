// The embedded service counts as started only once it gives the health answer
// of a tamarel-server; anything else answering on its port is a failure.
#include "core/service/LocalService.h"
#include "support/LoopbackHttpServer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

struct ProbeCase {
    const char *name;
    int status;
    QByteArray body;
    bool ready;
};

class LocalServiceProbe : public testing::TestWithParam<ProbeCase> {};

// A stand-in program that says it listens where the scripted peer does, then waits.
TEST_P(LocalServiceProbe, ReadyOnlyOnTheHealthAnswer)
{
    const ProbeCase &probe = GetParam();
    LoopbackHttpServer peer;
    peer.serve("/api/health", {probe.status, probe.body, true, {}});
    // The shell prints this line with the peer's port, so LocalService probes the peer rather than
    // a real server.
    const QString line = QStringLiteral("listening 127.0.0.1:%1").arg(peer.url("/").port());
    // exec cat keeps the process running, waiting on its input, so the outcome turns on the probe
    // and not on the process ending.
    LocalService service(QStringLiteral("/bin/sh"),
                         {QStringLiteral("-c"), QStringLiteral("echo %1; exec cat").arg(line)});
    QSignalSpy ready(&service, &LocalService::ready);
    QSignalSpy failed(&service, &LocalService::failed);
    service.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ready.isEmpty() || !failed.isEmpty(); }, 10000));
    // Exactly one of ready and failed is emitted, and the peer sees one health request whatever it
    // answers.
    EXPECT_EQ(ready.size(), probe.ready ? 1 : 0);
    EXPECT_EQ(failed.size(), probe.ready ? 0 : 1);
    EXPECT_EQ(peer.requests().size(), 1);
}

// Only a 200 whose data has status ok counts; a 404, a non-JSON page, other JSON data and a 503
// with a status body all fail.
INSTANTIATE_TEST_SUITE_P(Answers, LocalServiceProbe,
                         testing::Values(ProbeCase{"NoSuchEndpoint", 404, R"({"message":"No such endpoint"})", false},
                                         ProbeCase{"SomeOtherPage", 200, "<html>It works</html>", false},
                                         ProbeCase{"OtherData", 200, R"({"data":[]})", false},
                                         ProbeCase{"NotYetOk", 503, R"({"data":{"status":"starting"}})", false},
                                         ProbeCase{"Health", 200, R"({"data":{"status":"ok"}})", true}),
                         [](const testing::TestParamInfo<ProbeCase> &probe) { return std::string(probe.param.name); });

TEST(LocalServiceStart, TheRealServiceWithTheDesktopArgumentsIsReadyAndAnswersHealth)
{
    QTemporaryDir dir;
    // The real server binary runs with the desktop arguments over a temporary directory, which
    // QTemporaryDir removes when the test ends.
    LocalService service(QStringLiteral(TAMAREL_SERVER_BINARY), LocalService::defaultArguments(dir.path()));
    QSignalSpy ready(&service, &LocalService::ready);
    QSignalSpy failed(&service, &LocalService::failed);
    service.start();
    // On failure, the first argument of the first failed signal is printed.
    ASSERT_TRUE(ready.wait(20000)) << failed.value(0).value(0).toString().toStdString();

    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(service.url().resolved(QUrl(QStringLiteral("/api/health")))));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    ASSERT_TRUE(finished.wait(10000));
    // isHealthAnswer judges the status and body that the running server returns to a separate
    // request made here.
    EXPECT_TRUE(LocalService::isHealthAnswer(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                             reply->readAll()));
    reply->deleteLater();
}

} // namespace
