/*
 * Tests RealtimeSubscription: first its static message filter and endpoint builder, then the live
 * socket against a local QWebSocketServer. The fixture signs in through AuthStore, records the
 * token each connection was opened with, and can drop every new connection while playing a service
 * that is down. The live tests check that only wanted messages for the active organization reach
 * the callback, and that the subscription reconnects after a close or a new token, disconnects on
 * sign-out and closes its socket when destroyed.
 */
#include "core/realtime/RealtimeSubscription.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

// A message, the types a screen asks for, and whether passes must let it through for the
// organization org-a.
struct FilterCase {
    const char *name;
    const char *message;
    QStringList types;
    bool passes;
};

class RealtimeFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(RealtimeFilter, DropsWhatTheScreenDoesNotWant)
{
    const QJsonObject message = QJsonDocument::fromJson(GetParam().message).object();
    // A message needs a type, a present orgId must equal the given one, and an empty type list
    // accepts every type.
    EXPECT_EQ(RealtimeSubscription::passes(message, GetParam().types, QStringLiteral("org-a")), GetParam().passes)
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealtimeFilter,
    testing::Values(
        FilterCase{"no type", R"({"orgId":"org-a"})", {}, false},
        FilterCase{"other organization", R"({"type":"invoices_updated","orgId":"org-b"})", {}, false},
        FilterCase{
            "no orgId reaches every matching screen", R"({"type":"invoices_updated"})", {"invoices_updated"}, true},
        FilterCase{"type not wanted", R"({"type":"bills_updated","orgId":"org-a"})", {"invoices_updated"}, false},
        FilterCase{"empty type list takes all", R"({"type":"bills_updated","orgId":"org-a"})", {}, true}));

TEST(RealtimeEndpoint, SwapsTheSchemeAndEncodesTheToken)
{
    // https becomes wss and http becomes ws, the path /ws is added and the token is
    // percent-encoded, so a+b/c= becomes a%2Bb%2Fc%3D.
    EXPECT_EQ(RealtimeSubscription::endpoint(QUrl(QStringLiteral("https://erp.example.ae")), QStringLiteral("a+b/c="))
                  .toString(QUrl::FullyEncoded),
              QStringLiteral("wss://erp.example.ae/ws?token=a%2Bb%2Fc%3D"));
    EXPECT_EQ(
        RealtimeSubscription::endpoint(QUrl(QStringLiteral("http://127.0.0.1:8080")), QStringLiteral("t")).toString(),
        QStringLiteral("ws://127.0.0.1:8080/ws?token=t"));
}

// A scripted WebSocket peer that records the tokens it was opened with.
class Peer : public testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port, which url() reads back.
        ASSERT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QWebSocketServer::newConnection, [this] {
            // Takes every pending connection, not just one, each time the signal arrives.
            while (QWebSocket *s = m_server.nextPendingConnection()) {
                if (m_down) {
                    ++m_dropped;
                    s->abort();
                    s->deleteLater();
                    continue;
                }
                // Tokens are read fully decoded, so the "+" in tok+1 must arrive as sent and not
                // as a space.
                m_tokens << QUrlQuery(s->requestUrl()).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
                m_clients << s;
            }
        });
        m_auth.setAuth(QStringLiteral("tok+1"), QJsonObject{{"userId", "u"}},
                       QJsonArray{QJsonObject{{"_id", "org-a"}, {"name", "A"}, {"role", "owner"}}});
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

    QWebSocket *latest() { return m_clients.isEmpty() ? nullptr : m_clients.last().data(); }

    QWebSocketServer m_server{QStringLiteral("peer"), QWebSocketServer::NonSecureMode};
    QStringList m_tokens;
    // QPointer becomes null when its socket is deleted, so a gone client leaves a null entry
    // rather than a dangling one.
    QList<QPointer<QWebSocket>> m_clients;
    // While the service is down, every connection is dropped as it comes; the
    // port stays this peer's, so nothing else can take it in between.
    bool m_down = false;
    int m_dropped = 0;
    MemoryStore m_persistent, m_perRun;
    MemorySecretStore m_secrets;
    AuthStore m_auth{m_persistent, m_perRun, m_secrets};
};

TEST_F(Peer, DeliversFilteredMessagesAndIgnoresMalformedFrames)
{
    QList<QJsonObject> got;
    RealtimeSubscription sub(m_auth, url(), {QStringLiteral("invoices_updated")},
                             [&got](const QJsonObject &m) { got << m; });
    QTRY_VERIFY(latest() && latest()->state() == QAbstractSocket::ConnectedState);
    EXPECT_EQ(m_tokens, QStringList{QStringLiteral("tok+1")});
    // Only the last frame passes: the first is not JSON, the second is for another organization
    // and the third has an unwanted type.
    latest()->sendTextMessage(QStringLiteral("{not json"));
    latest()->sendTextMessage(QStringLiteral(R"({"type":"invoices_updated","orgId":"org-b"})"));
    latest()->sendTextMessage(QStringLiteral(R"({"type":"bills_updated"})"));
    latest()->sendTextMessage(QStringLiteral(R"({"type":"invoices_updated","orgId":"org-a"})"));
    QTRY_COMPARE(got.size(), 1);
    EXPECT_EQ(got.first().value(u"orgId").toString(), QStringLiteral("org-a"));
}

TEST_F(Peer, ReconnectsAfterTheServerClosesAndKeepsTrying)
{
    RealtimeSubscription sub(
        m_auth, url(), {}, [](const QJsonObject &) {}, nullptr, 20);
    QTRY_COMPARE(m_tokens.size(), 1);
    m_down = true;
    // Closing from the peer side while down means each reconnect attempt is dropped and counted in
    // m_dropped.
    latest()->close();
    // The subscription keeps trying while every connection is dropped.
    QTRY_VERIFY(m_dropped >= 3);
    m_down = false;
    // Once the peer is up again the next attempt gets through and records a second token.
    QTRY_COMPARE(m_tokens.size(), 2);
}

TEST_F(Peer, ANewTokenReconnectsAndSigningOutDisconnects)
{
    RealtimeSubscription sub(m_auth, url(), {}, [](const QJsonObject &) {});
    QTRY_COMPARE(m_tokens.size(), 1);
    // Only the token changes; the user and organizations stay the same, and that alone must cause
    // a reconnect.
    m_auth.setAuth(QStringLiteral("tok-2"), m_auth.user(), m_auth.organizations());
    QTRY_COMPARE(m_tokens.size(), 2);
    EXPECT_EQ(m_tokens.last(), QStringLiteral("tok-2"));
    QTRY_COMPARE(m_clients.first()->state(), QAbstractSocket::UnconnectedState);

    m_auth.clearAuth();
    // After sign-out the socket closes and no new connection is made, so the token count stays at
    // two.
    QTRY_COMPARE(latest()->state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(m_tokens.size(), 2);
}

TEST_F(Peer, ClosingTheScreenClosesItsSocket)
{
    auto sub = std::make_unique<RealtimeSubscription>(m_auth, url(), QStringList{}, [](const QJsonObject &) {});
    QTRY_VERIFY(latest() && latest()->state() == QAbstractSocket::ConnectedState);
    // Destroying the subscription is all the screen does; the peer must see the socket close.
    sub.reset();
    QTRY_COMPARE(latest()->state(), QAbstractSocket::UnconnectedState);
}

} // namespace
