/*
 * Tests the permission cache against a scripted HTTP peer, for the cases a live service does not
 * give on demand. The fixture signs a user in through AuthStore over in-memory stores, points a
 * ServiceClient at the peer, and counts the requests the peer receives per path. Permissions views
 * are built over one shared PermissionCache, which loads an organization's record once and serves
 * later views from what it kept.
 */
#include "core/permissions/PermissionCache.h"
#include "core/permissions/Permissions.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "support/LoopbackHttpServer.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

const QByteArray kSalesRepAnswer =
    R"({"data":{"_id":"org-1","role":"sales_rep","rolePermissions":{"sales_rep":{"modules":{"invoices":[]}}},"customRoles":["storekeeper"]}})";

// The answers a live service does not give on demand (a failure, the count of
// requests it was sent); the rights themselves are tested against the real
// service in PermissionServiceTest.
class Cache : public testing::Test {
protected:
    // Without an explicit list the user belongs to the single organization org-1, the one the
    // scripted answers are served for.
    void signIn(const char *userId, const QJsonArray &orgs = {})
    {
        m_auth.setAuth(QStringLiteral("t"), QJsonObject{{"userId", QString::fromLatin1(userId)}},
                       orgs.isEmpty() ? QJsonArray{QJsonObject{{"_id", "org-1"}, {"name", "A"}}} : orgs);
    }

    int requestsFor(const QByteArray &path) const
    {
        int n = 0;
        // Each matching request adds one, as the bool comparison converts to 0 or 1.
        for (const auto &r : m_peer.requests())
            n += r.path == path;
        return n;
    }

    LoopbackHttpServer m_peer;
    MemoryStore m_persistent, m_perRun;
    MemorySecretStore m_secrets;
    AuthStore m_auth{m_persistent, m_perRun, m_secrets};
    ServiceClient m_client{m_auth, m_peer.url("/")};
};

TEST_F(Cache, TwoScreensOpeningTogetherShareOneRequest)
{
    m_peer.serve("/api/organizations/org-1", {200, kSalesRepAnswer, true, {}});
    signIn("amira");
    PermissionCache cache(m_persistent, m_auth, m_client);
    Permissions first(cache, m_auth);
    Permissions second(cache, m_auth);
    // The load is asynchronous, so no view is ready before the event loop runs.
    EXPECT_FALSE(first.ready());
    QTRY_VERIFY(first.ready() && second.ready());
    EXPECT_EQ(requestsFor("/api/organizations/org-1"), 1);
    EXPECT_EQ(first.role(), QStringLiteral("sales_rep"));
    // The empty action list for invoices takes away every invoice right, while quotes, which the
    // answer leaves out, keep the role's default of add.
    EXPECT_FALSE(first.canAny(u"invoices"));
    EXPECT_TRUE(first.can(u"quotes", u"add"));
    EXPECT_EQ(first.roles(), QStringList{QStringLiteral("storekeeper")});

    // A third screen takes the cached record without asking again.
    Permissions third(cache, m_auth);
    EXPECT_TRUE(third.ready());
    // Runs pending events so that any request the third view started would reach the peer before
    // the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsFor("/api/organizations/org-1"), 1);
}

TEST_F(Cache, AFailedLoadGivesNoRightsAndStoresNothing)
{
    m_peer.serve("/api/organizations/org-1", {500, R"({"message":"down"})", true, {}});
    signIn("amira");
    PermissionCache cache(m_persistent, m_auth, m_client);
    Permissions view(cache, m_auth);
    QTRY_VERIFY(view.ready());
    EXPECT_TRUE(view.role().isEmpty());
    EXPECT_FALSE(view.canAny(u"customers"));
    EXPECT_FALSE(cache.cached(QStringLiteral("org-1")).has_value());
    EXPECT_FALSE(m_persistent.get(QString::fromLatin1(PermissionCache::kStorageKey)).has_value());
}

TEST_F(Cache, ClearForgetsEverything)
{
    signIn("amira", QJsonArray{QJsonObject{{"_id", "org-1"}, {"name", "A"}, {"role", "admin"}}});
    PermissionCache cache(m_persistent, m_auth, m_client);
    // seed builds records from the role each organization entry carries and writes them under
    // kStorageKey, which clear must then remove.
    cache.seed(m_auth.organizations(), QStringLiteral("amira"));
    ASSERT_TRUE(m_persistent.get(QString::fromLatin1(PermissionCache::kStorageKey)).has_value());
    cache.clear();
    EXPECT_FALSE(cache.cached(QStringLiteral("org-1")).has_value());
    EXPECT_FALSE(m_persistent.get(QString::fromLatin1(PermissionCache::kStorageKey)).has_value());
}

} // namespace
