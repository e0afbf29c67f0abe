/*
 * Tests AuthStore's session keeping, notification counts and organization list rules, plus
 * deviceId. The Machine fixture plays one computer: a JSON file store in a temporary directory
 * that outlives each start, a fresh in-memory per-run store for each start, and one in-memory
 * credential store for the token. A session comes back after a restart only with remember-me set,
 * the token stays out of the plain file, and clearAuth leaves nothing in any of the three stores.
 */
#include "core/session/AuthStore.h"
#include "core/session/DeviceId.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

// Each id gives one organization entry with that id as both _id and name, and the owner role.
QJsonArray orgs(std::initializer_list<const char *> ids)
{
    QJsonArray out;
    for (const char *id : ids)
        out.append(QJsonObject{{"_id", QString::fromLatin1(id)}, {"name", QString::fromLatin1(id)}, {"role", "owner"}});
    return out;
}

// One "machine": a persistent file that survives restarts and a credential store.
class Machine : public testing::Test {
protected:
    QString storagePath() const { return m_dir.filePath(QStringLiteral("local-storage.json")); }

    // Starts the program again: fresh per-run storage, the same disk and credential store.
    std::unique_ptr<AuthStore> start()
    {
        // This replaces the previous file store, so the AuthStore from an earlier start must be
        // destroyed first, as each test's inner block ensures.
        m_persistent = std::make_unique<FileStore>(storagePath());
        m_perRun = std::make_unique<MemoryStore>();
        auto store = std::make_unique<AuthStore>(*m_persistent, *m_perRun, m_secrets);
        bool restored = false;
        // The check below requires restore to run its callback before it returns.
        store->restore([&restored] { restored = true; });
        EXPECT_TRUE(restored);
        return store;
    }

    QTemporaryDir m_dir;
    MemorySecretStore m_secrets;
    std::unique_ptr<FileStore> m_persistent;
    std::unique_ptr<MemoryStore> m_perRun;
};

TEST_F(Machine, KeepMeLoggedInSurvivesARestartWithTheSameActiveOrganization)
{
    {
        auto store = start();
        store->setRememberMe(true);
        store->setAuth(QStringLiteral("tok-1"), QJsonObject{{"userId", "amira"}}, orgs({"o1", "o2"}));
        // o2 rather than the first entry is chosen, so the restart must bring back this choice.
        store->setActiveOrg(orgs({"o2"}).first().toObject());
    }
    auto store = start();
    EXPECT_TRUE(store->isAuthenticated());
    EXPECT_EQ(store->token(), QStringLiteral("tok-1"));
    EXPECT_EQ(store->activeOrg().value(u"_id").toString(), QStringLiteral("o2"));
    EXPECT_EQ(store->currentUserId(), QStringLiteral("amira"));
}

TEST_F(Machine, WithoutKeepMeLoggedInARestartSignsOut)
{
    {
        auto store = start();
        store->setRememberMe(false);
        store->setAuth(QStringLiteral("tok-1"), QJsonObject{{"userId", "amira"}}, orgs({"o1"}));
        EXPECT_TRUE(store->isAuthenticated());
    }
    // A new start brings a fresh per-run store, and the session does not come back.
    EXPECT_FALSE(start()->isAuthenticated());
}

TEST_F(Machine, TheTokenNeverReachesThePlainFile)
{
    auto store = start();
    store->setRememberMe(true);
    store->setAuth(QStringLiteral("secret-token-value"), QJsonObject{{"userId", "amira"}}, orgs({"o1"}));
    QFile file(storagePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw file must not contain the token text anywhere.
    EXPECT_FALSE(file.readAll().contains("secret-token-value"));
}

TEST_F(Machine, ClearAuthLeavesNoSessionInAnyStorage)
{
    auto store = start();
    store->setRememberMe(true);
    store->setAuth(QStringLiteral("tok-1"), QJsonObject{{"userId", "amira"}}, orgs({"o1"}));
    store->clearAuth();
    EXPECT_FALSE(store->isAuthenticated());
    EXPECT_TRUE(store->token().isEmpty());
    EXPECT_FALSE(m_persistent->get(QString::fromLatin1(AuthStore::kStorageKey)).has_value());
    EXPECT_FALSE(m_persistent->get(QString::fromLatin1(AuthStore::kRememberKey)).has_value());
    EXPECT_FALSE(m_perRun->get(QString::fromLatin1(AuthStore::kStorageKey)).has_value());
    // Starting from a value shows that read's callback really passed an empty optional.
    std::optional<QString> secret = QStringLiteral("unread");
    m_secrets.read(QString::fromLatin1(AuthStore::kTokenSecretKey), [&secret](auto s) { secret = s; });
    EXPECT_FALSE(secret.has_value());
}

TEST(AuthStore, WithoutACredentialStoreTheSessionLastsForTheRunAndTheUserIsToldOnce)
{
    QTemporaryDir dir;
    FileStore persistent(dir.filePath(QStringLiteral("s.json")));
    MemoryStore perRun;
    // The store built with false plays a machine without a credential store.
    MemorySecretStore unavailable(false);
    AuthStore store(persistent, perRun, unavailable);
    QSignalSpy told(&store, &AuthStore::secureStorageUnavailable);
    store.setRememberMe(true);
    store.setAuth(QStringLiteral("t1"), QJsonObject{{"userId", "u"}}, orgs({"o1"}));
    store.setAuth(QStringLiteral("t2"), QJsonObject{{"userId", "u"}}, orgs({"o1"}));
    // Two sign-ins raise secureStorageUnavailable only once.
    EXPECT_EQ(told.count(), 1);
    EXPECT_TRUE(store.isAuthenticated());

    FileStore again(dir.filePath(QStringLiteral("s.json")));
    MemoryStore perRun2;
    AuthStore restarted(again, perRun2, unavailable);
    restarted.restore([] {});
    // With nowhere to keep the token, the next start is signed out despite remember-me.
    EXPECT_FALSE(restarted.isAuthenticated());
}

TEST(AuthStore, NotificationCounts)
{
    MemoryStore persistent, perRun;
    MemorySecretStore secrets;
    AuthStore store(persistent, perRun, secrets);
    // a is read, b has no read key and c is false, so b and c make the unread count 2.
    store.setNotifications(QJsonArray{QJsonObject{{"_id", "a"}, {"read", true}}, QJsonObject{{"_id", "b"}},
                                      QJsonObject{{"_id", "c"}, {"read", false}}});
    EXPECT_EQ(store.unreadCount(), 2);
    store.addNotification(QJsonObject{{"_id", "d"}, {"read", true}}); // counted whatever it says
    EXPECT_EQ(store.unreadCount(), 3);
    // New notifications go to the front of the list.
    EXPECT_EQ(store.notifications().first().toObject().value(u"_id").toString(), QStringLiteral("d"));
    store.removeNotification(QStringLiteral("a")); // read: count unchanged
    EXPECT_EQ(store.unreadCount(), 3);
    store.removeNotification(QStringLiteral("b"));
    EXPECT_EQ(store.unreadCount(), 2);
    store.markAllNotificationsRead();
    EXPECT_EQ(store.unreadCount(), 0);
    store.removeNotification(QStringLiteral("c"));
    EXPECT_EQ(store.unreadCount(), 0);
}

TEST(AuthStore, OrganizationListRules)
{
    MemoryStore persistent, perRun;
    MemorySecretStore secrets;
    AuthStore store(persistent, perRun, secrets);
    // A non-array organizations value is kept as an empty list, and currentOrgId then comes from
    // the user's orgId.
    store.setAuth(QStringLiteral("t"), QJsonObject{{"userId", "u"}, {"orgId", "home"}}, QJsonValue(QStringLiteral("x")));
    EXPECT_TRUE(store.organizations().isEmpty()); // not a list: empty
    EXPECT_EQ(store.currentOrgId(), QStringLiteral("home"));
    // The first entry of the new list becomes the active organization.
    store.setOrganizations(orgs({"o1", "o2"}));
    EXPECT_EQ(store.activeOrg().value(u"_id").toString(), QStringLiteral("o1"));
    store.setOrganizations(QJsonArray()); // an empty list keeps the active one
    EXPECT_EQ(store.activeOrg().value(u"_id").toString(), QStringLiteral("o1"));
}

TEST(DeviceId, CreatedOnceAndKept)
{
    MemoryStore persistent;
    const QString first = deviceId(persistent);
    EXPECT_EQ(first.size(), 36);
    // The second call returns the stored id unchanged instead of making a new one.
    EXPECT_EQ(deviceId(persistent), first);
}

} // namespace
