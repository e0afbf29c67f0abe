// The real client, driven by its words on the offscreen platform, against a
// real service: two people sign up and in (with e-mailed codes), one creates an
// organization and invites the other, who joins through a tamarel:// link;
// a role change shows in the sidebar; organizations switch; both sign out.
#include "WindowJourney.h"
#include "core/controls/CustomSelect.h"
#include "shell/deeplink/DeepLink.h"
#include "support/QtPrinters.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel;
using namespace tamarel::e2e;

namespace {

class AccountJourney : public WindowJourney {
protected:
    AccountJourney()
        : WindowJourney(true)
    {
    }
};

TEST_F(AccountJourney, SignUpInviteJoinChangeRoleSwitchAndSignOut)
{
    // Amira signs up, signs in with her e-mailed code and sets up her company. The entry
    // screens carry the entry style rules; the signed-in frame comes with the whole sheet.
    signUp(QStringLiteral("amira"), QStringLiteral("amira@desertrose.ae"));
    EXPECT_FALSE(style().isWhole());
    signIn(QStringLiteral("amira"), QStringLiteral("amira@desertrose.ae"));
    waitForText(QStringLiteral("No Organization Yet"));
    EXPECT_TRUE(style().isWhole());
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
    QObject::connect(&links, &shell::DeepLinkHandler::navigate, &window(),
                     [this](const QString &path) { navigate(path); });
    links.handle({link});
    click(QStringLiteral("Accept Invitation"));
    waitForText(QStringLiteral("You're in!"));
    click(QStringLiteral("Go to Dashboard"));
    EXPECT_FALSE(sidebarShows(QStringLiteral("Backups"))) << "a member does not see Backups";
    EXPECT_EQ(activeOrgId(), desertRose);

    // Omar also sets up his own company, then switches back to Desert Rose.
    navigate(QStringLiteral("/organizations/create"));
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
