/*
 * Implements the shared fixture used against a live service. Each test starts with an empty toast
 * list and can wait on any condition by running the event loop. signUp and signIn drive the real
 * sign-up and sign-in models, then clear their toasts, so a test sees only its own effects.
 * ManualTime queues scheduled callbacks and runs them only when a test advances it.
 */
#include "IdentityFixture.h"

#include "identity/signin/SignInModel.h"
#include "identity/signup/SignUpModel.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace tamarel;

// Runs every callback due at or before now + ms, earliest first and equal times in scheduling
// order. The clock moves to each callback's time before it fires, so callbacks it schedules count
// from there and also run if they fall in the window. Example: now 0, callbacks at 100 and 300,
// advance(200): the one at 100 fires, one it schedules for +50 fires at 150, the clock ends at
// 200, and 300 stays queued.
void ManualTime::advance(int ms)
{
    const int until = m_now + ms;
    while (!m_due.empty() && m_due.begin()->first <= until) {
        m_now = m_due.begin()->first;
        auto fire = std::move(m_due.begin()->second);
        m_due.erase(m_due.begin());
        fire();
    }
    m_now = until;
}

IdentityTest::IdentityTest(bool oneTimeCodes)
    : m_live(oneTimeCodes)
{
    m_config.productName = QStringLiteral("Tamarel");
    m_config.version = QStringLiteral("1.4.2");
    m_config.siteUrl = QStringLiteral("https://tamarel.example/");
}

void IdentityTest::SetUp()
{
    // Without a running service every request would fail, so the test stops here with one clear
    // reason.
    ASSERT_TRUE(m_live.url().isValid()) << "tamarel-server did not start";
    clearToasts();
}

QStringList IdentityTest::toasts() const
{
    QStringList out;
    for (const core::Toast &toast : core::notify().toasts())
        out << toast.message;
    return out;
}

QString IdentityTest::lastToast() const
{
    const QStringList all = toasts();
    return all.isEmpty() ? QString() : all.last();
}

void IdentityTest::clearToasts()
{
    // Dismisses the first toast by id and reads the list again, until the list is empty.
    while (!core::notify().toasts().isEmpty())
        core::notify().dismiss(core::notify().toasts().first().id);
}

bool IdentityTest::waitUntil(const std::function<bool()> &done)
{
    // Returns false if the condition still fails after 20 seconds.
    return QTest::qWaitFor(done, 20000);
}

void IdentityTest::signUp(const QString &userId, const QString &email, const QString &password)
{
    ManualTime time; // the model's later move to sign-in never comes
    identity::SignUpModel model(m_context, QStringLiteral("/Signup"), time.schedule());
    model.setUserId(userId);
    model.setEmail(email);
    model.setPassword(password);
    model.submit();
    ASSERT_TRUE(waitUntil([&] { return !model.busy(); }));
    ASSERT_TRUE(toasts().contains(QStringLiteral("Account created! Sign in to continue.")))
        << toasts().join(u'|').toStdString();
    clearToasts();
}

void IdentityTest::signIn(const QString &userId, const QString &password)
{
    ManualTime time;
    identity::SignInModel model(m_context, QStringLiteral("/"), time.schedule());
    model.setUserId(userId);
    model.setPassword(password);
    model.submit();
    ASSERT_TRUE(waitUntil([&] { return m_auth.isAuthenticated(); }));
    clearToasts();
    // Drops the navigations made by signing in, so a test sees only its own.
    m_navigator.visits.clear();
}
