// The service client against a scripted peer, for answers a real service does
// not give on demand (a burst of 401s, a 202 hold, an expired token).
#include "core/service/ServiceClient.h"
#include "core/notify/Notifier.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

// Builds a three-part dotted token whose middle part is base64 JSON with exp set to the given
// seconds, enough for the client to read the expiry; the outer parts are fixed text.
QString tokenExpiringAt(qint64 seconds)
{
    return QStringLiteral("h.") +
           QString::fromLatin1(QByteArray(R"({"exp":)" + QByteArray::number(seconds) + "}").toBase64()) +
           QStringLiteral(".s");
}

class ScriptedService : public testing::Test {
protected:
    void SetUp() override
    {
        // The client accepts this expiry as still valid, while 1000 in AnExpiredTokenIsNeverSent
        // counts as past.
        m_auth.setAuth(tokenExpiringAt(4102444800), QJsonObject{{"userId", "amira"}},
                       QJsonArray{QJsonObject{{"_id", "org-1"}, {"name", "Al Noor"}, {"role", "owner"}}});
        // The notifier is shared by all tests, so toasts left by earlier ones are dismissed one at
        // a time until none remain, keeping toast counts exact.
        while (!notify().toasts().isEmpty())
            notify().dismiss(notify().toasts().first().id);
    }

    QStringList toastTexts() const
    {
        QStringList out;
        for (const Toast &t : notify().toasts())
            out << t.message;
        return out;
    }

    LoopbackHttpServer m_peer;
    MemoryStore m_persistent, m_perRun;
    MemorySecretStore m_secrets;
    AuthStore m_auth{m_persistent, m_perRun, m_secrets};
    ServiceClient m_client{m_auth, m_peer.url("/")};
    // Owner object for callbacks; tests that close a screen early make their own.
    QObject m_screen;
};

TEST_F(ScriptedService, OrganizationCallsCarryTokenAndOrgAccountCallsOnlyTheToken)
{
    m_peer.serve("/api/customers", {200, R"({"data":[]})", true, {}});
    m_peer.serve("/api/organizations", {200, R"({"data":[]})", true, {}});
    int answers = 0;
    m_client.get(QStringLiteral("/api/customers"), &m_screen, [&](const ServiceReply &r) { answers += r.ok(); });
    m_client.get(
        QStringLiteral("/api/organizations"), &m_screen, [&](const ServiceReply &r) { answers += r.ok(); },
        ServiceClient::Scope::Account);
    QTRY_COMPARE(answers, 2);
    ASSERT_EQ(m_peer.requests().size(), 2);
    for (const auto &request : m_peer.requests()) {
        EXPECT_EQ(request.headers.value("authorization"), "Bearer " + m_auth.token().toUtf8());
        // Organization-scoped calls name the active organization, while the account-scoped call
        // sends no x-org-id, read here as empty.
        EXPECT_EQ(request.headers.value("x-org-id"), request.path == "/api/customers" ? "org-1" : "");
    }
}

TEST_F(ScriptedService, FiveUnauthorisedAnswersEndTheSessionOnce)
{
    m_peer.serve("/api/invoices", {401, R"({"message":"Token revoked"})", true, {}});
    QSignalSpy ended(&m_client, &ServiceClient::sessionEnded);
    int failures = 0;
    // Five requests meet the same revoked token, and each callback still gets its 401 and message.
    for (int i = 0; i < 5; ++i)
        m_client.get(QStringLiteral("/api/invoices"), &m_screen, [&](const ServiceReply &r) {
            EXPECT_EQ(r.status, 401);
            EXPECT_EQ(r.errorText(QStringLiteral("fallback")), QStringLiteral("Token revoked"));
            ++failures;
        });
    QTRY_COMPARE(failures, 5);
    // The burst gives a single expiry toast, not one per answer.
    EXPECT_EQ(toastTexts().count(QStringLiteral("Your session has expired. Please log in again.")), 1);
    EXPECT_TRUE(m_auth.isAuthenticated()); // cleared only after the pause
    // The sign-out comes after a pause, so up to five seconds are allowed, and sessionEnded fires
    // once for all five failures.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 5000);
    EXPECT_FALSE(m_auth.isAuthenticated());
    EXPECT_TRUE(m_auth.token().isEmpty());
}

TEST_F(ScriptedService, AnExpiredTokenIsNeverSent)
{
    m_auth.setAuth(tokenExpiringAt(1000), m_auth.user(), m_auth.organizations());
    bool cancelled = false;
    // The call is cancelled on the client side before any request is sent, as the peer's empty
    // request list shows.
    m_client.get(QStringLiteral("/api/customers"), &m_screen, [&](const ServiceReply &r) { cancelled = r.cancelled; });
    QTRY_VERIFY(cancelled);
    EXPECT_TRUE(m_peer.requests().isEmpty());
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("Your session has expired. Please log in again.")));
}

TEST_F(ScriptedService, AHeldChangeIsASuccessWithANotice)
{
    m_peer.serve("/api/invoices", {202, R"({"data":{"_id":"i1","status":"pending_approval"}})", true, {}});
    std::optional<ServiceReply> got;
    m_client.post(QStringLiteral("/api/invoices"), QJsonObject{{"x", 1}}, &m_screen,
                  [&](const ServiceReply &r) { got = r; });
    QTRY_VERIFY(got.has_value());
    EXPECT_TRUE(got->ok());
    // A 202 counts as ok, is flagged pendingApproval and also raises a notice toast.
    EXPECT_TRUE(got->pendingApproval);
    EXPECT_TRUE(toastTexts().contains(QStringLiteral("Submitted for approval")));
}

TEST_F(ScriptedService, ErrorTextPrefersMessageThenErrorThenFallback)
{
    ServiceReply r;
    r.body = QJsonObject{{"message", "Customer not found"}, {"error", "not_found"}};
    EXPECT_EQ(r.errorText(QStringLiteral("Failed")), QStringLiteral("Customer not found"));
    // errorTextErrorFirst reverses the order, taking error ahead of message.
    EXPECT_EQ(r.errorTextErrorFirst(QStringLiteral("Failed")), QStringLiteral("not_found"));
    r.body = QJsonObject{{"error", "not_found"}};
    EXPECT_EQ(r.errorText(QStringLiteral("Failed")), QStringLiteral("not_found"));
    r.body = {};
    EXPECT_EQ(r.errorText(QStringLiteral("Failed")), QStringLiteral("Failed"));
}

TEST_F(ScriptedService, AClosedScreenNeverSeesItsAnswer)
{
    m_peer.serve("/api/customers", {200, R"({"data":[]})", true, {}});
    auto screen = std::make_unique<QObject>();
    bool called = false;
    m_client.get(QStringLiteral("/api/customers"), screen.get(), [&](const ServiceReply &) { called = true; });
    // The screen is destroyed while its request is still in flight.
    screen.reset();
    bool later = false;
    // A later request on an open screen gives the first answer time to arrive before the check.
    m_client.get(QStringLiteral("/api/customers"), &m_screen, [&](const ServiceReply &) { later = true; });
    QTRY_VERIFY(later);
    EXPECT_FALSE(called);
}

TEST_F(ScriptedService, HeldCallsGoOnceTheServiceIsNamedAndOnlyForOpenScreens)
{
    m_peer.serve("/api/customers", {200, R"({"data":[]})", true, {}});
    // With an empty base URL and holdUntilBaseUrl, calls wait until setBaseUrl names the service.
    ServiceClient starting(m_auth, QUrl());
    starting.holdUntilBaseUrl();
    int answered = 0;
    bool closedAnswered = false;
    auto closed = std::make_unique<QObject>();
    starting.get(QStringLiteral("/api/customers"), &m_screen, [&](const ServiceReply &r) { answered += r.ok(); });
    starting.get(QStringLiteral("/api/customers"), closed.get(), [&](const ServiceReply &) { closedAnswered = true; });
    starting.post(QStringLiteral("/api/customers"), QJsonObject{}, &m_screen,
                  [&](const ServiceReply &r) { answered += r.ok(); });
    // This screen closes while its call is held, so only the two calls from the open screen are
    // answered once the hold ends.
    closed.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(answered, 0) << "nothing goes before the service is named";

    starting.setBaseUrl(m_peer.url("/"));
    QTRY_COMPARE(answered, 2);
    EXPECT_FALSE(closedAnswered);
}

TEST(ServiceAddress, PlainHttpOnlyOnLoopback)
{
    EXPECT_TRUE(ServiceClient::isAllowedBaseUrl(QUrl(QStringLiteral("https://erp.example.ae"))));
    EXPECT_TRUE(ServiceClient::isAllowedBaseUrl(QUrl(QStringLiteral("http://127.0.0.1:8080"))));
    EXPECT_TRUE(ServiceClient::isAllowedBaseUrl(QUrl(QStringLiteral("http://[::1]:8080"))));
    EXPECT_TRUE(ServiceClient::isAllowedBaseUrl(QUrl(QStringLiteral("http://localhost:8080"))));
    EXPECT_FALSE(ServiceClient::isAllowedBaseUrl(QUrl(QStringLiteral("http://erp.example.ae"))));
    EXPECT_FALSE(ServiceClient::isAllowedBaseUrl(QUrl(QStringLiteral("http://192.168.1.10"))));
    EXPECT_FALSE(ServiceClient::isAllowedBaseUrl(QUrl(QStringLiteral("ftp://127.0.0.1"))));
}

} // namespace
