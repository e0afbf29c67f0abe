// The credential store for real: a private Secret Service (see with-keyring.sh).
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

// Turns the store's callback read into a blocking one. It spins the event loop until the callback
// has run or 10 seconds pass, then returns what the callback delivered. That is nullopt when the
// key holds nothing, and also when the wait times out.
std::optional<QString> readBack(SecretStore &store, const QString &key)
{
    bool done = false;
    std::optional<QString> value;
    store.read(key, [&](std::optional<QString> v) {
        value = std::move(v);
        done = true;
    });
    // QTRY_VERIFY_WITH_TIMEOUT returns with no value on failure, so it sits in a void lambda;
    // written directly it would not compile inside a function that returns an optional.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done, 10000); }();
    return value;
}

TEST(Keychain, ARememberedSessionSurvivesARestartWithItsTokenInTheCredentialStore)
{
    QTemporaryDir dir;
    KeychainSecretStore secrets(QStringLiteral("com.kelto.desktop.test"));
    {
        FileStore persistent(dir.filePath(QStringLiteral("s.json")));
        MemoryStore perRun;
        AuthStore store(persistent, perRun, secrets);
        store.setRememberMe(true);
        store.setAuth(QStringLiteral("tok-keychain"), QJsonObject{{"userId", "amira"}},
                      QJsonArray{QJsonObject{{"_id", "o1"}, {"name", "A"}}});
        // The write to the credential store completes later, so the first AuthStore is kept in
        // scope until the token can actually be read back.
        QTRY_VERIFY_WITH_TIMEOUT(readBack(secrets, QString::fromLatin1(AuthStore::kTokenSecretKey)).has_value(),
                                 10000);
    }
    // A fresh MemoryStore stands for a new run: only what went to s.json or to the credential
    // store can carry over to the restarted AuthStore.
    FileStore persistent(dir.filePath(QStringLiteral("s.json")));
    MemoryStore perRun;
    AuthStore restarted(persistent, perRun, secrets);
    bool restored = false;
    restarted.restore([&restored] { restored = true; });
    QTRY_VERIFY_WITH_TIMEOUT(restored, 10000);
    EXPECT_TRUE(restarted.isAuthenticated());
    EXPECT_EQ(restarted.token(), QStringLiteral("tok-keychain"));

    restarted.clearAuth();
    // clearAuth must also remove the token from the credential store, not just sign out in memory.
    QTRY_VERIFY_WITH_TIMEOUT(!readBack(secrets, QString::fromLatin1(AuthStore::kTokenSecretKey)).has_value(), 10000);
}

} // namespace
