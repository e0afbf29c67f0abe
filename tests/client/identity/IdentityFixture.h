#pragma once

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/notify/Notifier.h"
#include "core/permissions/PermissionCache.h"
#include "core/service/ServiceClient.h"
#include "core/session/AuthStore.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "identity/account/Schedule.h"
#include "shell/config/AppConfig.h"
#include "support/LiveService.h"
#include "support/QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

// Where the screens asked to go, in order; "fresh:" marks a fresh load.
class RecordingNavigator : public tamarel::app::Navigator {
public:
    void navigate(const QString &path, const QJsonObject & = {}) override { visits << path; }
    void replace(const QString &path, const QJsonObject & = {}) override { visits << path; }
    void back() override { visits << QStringLiteral("back"); }
    void freshLoad(const QString &path) override { visits << QStringLiteral("fresh:") + path; }
    QString currentPath() const override { return visits.isEmpty() ? QStringLiteral("/") : visits.last(); }
    QJsonObject currentState() const override { return {}; }
    void watch(QObject *, std::function<void(const QString &)>) override {}

    QStringList visits;
};

// Seconds that pass only when a test says so.
class ManualTime {
public:
    tamarel::identity::Schedule schedule()
    {
        return [this](int ms, std::function<void()> fire) { m_due.emplace(m_now + ms, std::move(fire)); };
    }
    void advance(int ms);

private:
    int m_now = 0;
    std::multimap<int, std::function<void()>> m_due;
};

// One signed-out client: storage, session, service client and permission
// cache as the program wires them, against a live service.
class IdentityTest : public testing::Test {
protected:
    explicit IdentityTest(bool oneTimeCodes = false);
    void SetUp() override;

    tamarel::app::ClientContext &context() { return m_context; }
    QStringList toasts() const;
    QString lastToast() const;
    void clearToasts();
    // Runs the event loop until `done` holds (or a generous limit passes).
    static bool waitUntil(const std::function<bool()> &done);

    // An account made through the service, for the tests that start signed up.
    void signUp(const QString &userId, const QString &email, const QString &password);
    // Signs in through the model and waits for the session.
    void signIn(const QString &userId, const QString &password);

    LiveService m_live;
    tamarel::shell::AppConfig m_config;
    tamarel::core::MemoryStore m_persistent, m_perRun;
    tamarel::core::MemorySecretStore m_secrets;
    tamarel::core::AuthStore m_auth{m_persistent, m_perRun, m_secrets};
    tamarel::core::ServiceClient m_service{m_auth, m_live.url()};
    tamarel::core::PermissionCache m_permissions{m_persistent, m_auth, m_service};
    RecordingNavigator m_navigator;
    tamarel::app::ClientContext m_context{m_config, m_persistent, m_auth, m_service, m_permissions, m_navigator};
    ManualTime m_time;
};

class OneTimeCodeTest : public IdentityTest {
protected:
    OneTimeCodeTest()
        : IdentityTest(true)
    {
    }
};
