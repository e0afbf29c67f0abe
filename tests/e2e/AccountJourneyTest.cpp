// The real client, driven by its words on the offscreen platform, against a
// real service: two people sign up and in (with e-mailed codes), one creates an
// organization and invites the other, who joins through a tamarel:// link;
// a role change shows in the sidebar; organizations switch; both sign out.
#include "WindowDriver.h"
#include "app/ClientShell.h"
#include "core/controls/CustomSelect.h"
#include "core/session/SecretStore.h"
#include "core/storage/KeyValueStore.h"
#include "shell/config/AppConfig.h"
#include "shell/deeplink/DeepLink.h"
#include "support/LiveService.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace tamarel;
using namespace tamarel::e2e;

namespace {

constexpr int kWaitMs = 20000;
const QString kPassword = QStringLiteral("Str0ng!pass");

class AccountJourney : public testing::Test {
protected:
    AccountJourney()
        : m_live(true)
    {
        m_config = shell::AppConfig::builtIn();
        m_config.serviceUrl = m_live.url().toString();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_live.url().isValid()) << "tamarel-server did not start";
        m_shell = std::make_unique<app::ClientShell>(m_config, m_persistent, m_secrets, m_home.filePath("service"));
        m_shell->window().show();
        QSignalSpy ready(m_shell.get(), &app::ClientShell::ready);
        m_shell->start();
        ASSERT_TRUE(ready.count() > 0 || ready.wait(kWaitMs));
    }

    // Waits for a button and clicks it.
    void click(const QString &words)
    {
        QAbstractButton *button = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (button = buttonNamed(words)) && button->isEnabled(); }, kWaitMs))
            << "no button " << words.toStdString() << " at " << m_shell->window().currentPath().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Waits for a field and types into it, as a person would.
    void type(const QString &field, const QString &text)
    {
        QLineEdit *edit = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (edit = fieldNamed(field)) != nullptr; }, kWaitMs))
            << "no field " << field.toStdString() << " at " << m_shell->window().currentPath().toStdString();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    void waitForText(const QString &text)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return textShown(text); }, kWaitMs))
            << "never showed " << text.toStdString() << " at " << m_shell->window().currentPath().toStdString();
    }

    void signUp(const QString &userId, const QString &email)
    {
        m_shell->window().navigate(QStringLiteral("/Signup"));
        type(QStringLiteral("User ID"), userId);
        type(QStringLiteral("Email"), email);
        type(QStringLiteral("Password"), kPassword);
        click(QStringLiteral("Create Account"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_shell->window().currentPath() == u"/"; }, kWaitMs));
    }

    void signIn(const QString &userId, const QString &email)
    {
        type(QStringLiteral("User ID or Email"), userId);
        type(QStringLiteral("Password"), kPassword);
        click(QStringLiteral("Sign In"));
        // A device seen for the first time with this account gets a mailed code;
        // a device verified before signs straight in.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return m_shell->auth().isAuthenticated() || fieldNamed(QStringLiteral("Verification Code")) != nullptr;
            },
            kWaitMs));
        if (!m_shell->auth().isAuthenticated()) {
            type(QStringLiteral("Verification Code"), m_live.lastCodeFor(email));
            click(QStringLiteral("Verify & Sign In"));
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_shell->auth().isAuthenticated() && m_shell->window().currentPath() == u"/Home"; }, kWaitMs));
    }

    void signOut()
    {
        click(m_shell->auth().currentUserId());
        click(QStringLiteral("Sign out"));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !m_shell->auth().isAuthenticated() && fieldNamed(QStringLiteral("User ID or Email")); },
            kWaitMs))
            << "still signed in: " << m_shell->auth().isAuthenticated() << " at "
            << m_shell->window().currentPath().toStdString();
    }

    void createOrganization(const QString &name)
    {
        type(QStringLiteral("Organization Name *"), name);
        click(QStringLiteral("Create Organization"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return m_shell->auth().activeOrg().value(u"name").toString() == name; }, kWaitMs));
    }

    QString activeOrgId() const { return m_shell->auth().activeOrg().value(u"_id").toString(); }

    // The sidebar once the role's rights are known (Sales shows for every built-in role).
    bool sidebarShows(const QString &entry)
    {
        return QTest::qWaitFor([] { return buttonNamed(QStringLiteral("Sales")) != nullptr; }, kWaitMs) &&
               QTest::qWaitFor([&] { return buttonNamed(entry) != nullptr; }, 2000);
    }

    LiveService m_live;
    shell::AppConfig m_config;
    QTemporaryDir m_home;
    core::FileStore m_persistent{m_home.filePath(QStringLiteral("storage.json"))};
    core::MemorySecretStore m_secrets;
    std::unique_ptr<app::ClientShell> m_shell;
};

TEST_F(AccountJourney, SignUpInviteJoinChangeRoleSwitchAndSignOut)
{
    // Amira signs up, signs in with her e-mailed code and sets up her company.
    signUp(QStringLiteral("amira"), QStringLiteral("amira@desertrose.ae"));
    signIn(QStringLiteral("amira"), QStringLiteral("amira@desertrose.ae"));
    waitForText(QStringLiteral("No Organization Yet"));
    click(QStringLiteral("Set up a new organization"));
    createOrganization(QStringLiteral("Desert Rose Trading"));
    const QString desertRose = activeOrgId();
    ASSERT_TRUE(sidebarShows(QStringLiteral("Backups"))) << "an owner sees Backups";

    // She invites Omar as a member; the service mails him the link.
    click(QStringLiteral("Settings"));
    type(QStringLiteral("Email to invite"), QStringLiteral("omar@desertrose.ae"));
    click(QStringLiteral("Send Invite"));
    waitForText(QStringLiteral("Pending Invitations (1)"));
    const QString link = m_live.lastAppLinkFor(QStringLiteral("omar@desertrose.ae"));
    ASSERT_TRUE(link.startsWith(QStringLiteral("tamarel://invitations/accept?token="))) << link.toStdString();
    signOut();

    // Omar signs up and in, then opens the link: the desktop shell routes it.
    signUp(QStringLiteral("omar"), QStringLiteral("omar@desertrose.ae"));
    signIn(QStringLiteral("omar"), QStringLiteral("omar@desertrose.ae"));
    waitForText(QStringLiteral("No Organization Yet"));
    shell::DeepLinkHandler links;
    QObject::connect(&links, &shell::DeepLinkHandler::navigate, &m_shell->window(),
                     [this](const QString &path) { m_shell->window().navigate(path); });
    links.handle({link});
    click(QStringLiteral("Accept Invitation"));
    waitForText(QStringLiteral("You're in!"));
    click(QStringLiteral("Go to Dashboard"));
    EXPECT_FALSE(sidebarShows(QStringLiteral("Backups"))) << "a member does not see Backups";
    EXPECT_EQ(activeOrgId(), desertRose);

    // Omar also sets up his own company, then switches back to Desert Rose.
    m_shell->window().navigate(QStringLiteral("/organizations/create"));
    createOrganization(QStringLiteral("Omar Logistics"));
    ASSERT_TRUE(sidebarShows(QStringLiteral("Backups"))) << "the owner of his own company sees Backups";
    click(QStringLiteral("Omar Logistics"));
    click(QStringLiteral("Desert Rose Trading"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeOrgId() == desertRose; }, kWaitMs));
    EXPECT_FALSE(sidebarShows(QStringLiteral("Backups")));
    signOut();

    // Amira makes Omar an admin.
    signIn(QStringLiteral("amira"), QStringLiteral("amira@desertrose.ae"));
    ASSERT_TRUE(sidebarShows(QStringLiteral("Settings")));
    click(QStringLiteral("Settings"));
    QWidget *roleOfOmar = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget *w : visible<QWidget>()) {
                if (w->accessibleName() == u"Role of omar")
                    roleOfOmar = w;
            }
            return roleOfOmar != nullptr;
        },
        kWaitMs))
        << [] {
               QStringList texts;
               for (QLabel *l : visible<QLabel>())
                   texts << l->text();
               return texts.join(u'|').toStdString();
           }();
    QMetaObject::invokeMethod(roleOfOmar, "changed", Q_ARG(QString, QStringLiteral("admin")));
    // The members list comes back from the service with Omar's new role.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (auto *select : visible<core::CustomSelect>()) {
                if (select->accessibleName() == u"Role of omar" && select->value() == u"admin")
                    return true;
            }
            return false;
        },
        kWaitMs));
    signOut();

    // Omar signs in again: Desert Rose now shows him the admin's sidebar.
    signIn(QStringLiteral("omar"), QStringLiteral("omar@desertrose.ae"));
    if (activeOrgId() != desertRose) {
        click(QStringLiteral("Omar Logistics"));
        click(QStringLiteral("Desert Rose Trading"));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeOrgId() == desertRose; }, kWaitMs));
    EXPECT_TRUE(sidebarShows(QStringLiteral("Backups"))) << "an admin sees Backups";
    signOut();
}

} // namespace
