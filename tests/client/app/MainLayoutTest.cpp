// The signed-in frame driven as a user would, against a live service.
#include "FrameWorld.h"
#include "SignedInClient.h"

#include "app/RouteHost.h"
#include "app/layout/MainLayout.h"
#include "app/layout/NoOrganizationScreen.h"
#include "app/layout/NotFoundScreen.h"
#include "app/navbar/NavBar.h"
#include "app/navbar/OrgSwitcher.h"
#include "app/notifications/NotificationBell.h"
#include "app/search/SearchBox.h"
#include "app/search/SearchModel.h"
#include "app/shortcuts/ShortcutPanel.h"
#include "app/sidebar/Sidebar.h"
#include "app/sidebar/SidebarModel.h"
#include "app/widgets/FloatingPanel.h"
#include "app/widgets/IconButton.h"
#include "core/guard/UnsavedChangesGuard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::app;

namespace {

// Every test shares FrameWorld's live service and accounts but gets its own SignedInClient, so
// window and auth state start fresh each time.
class Frame : public testing::Test {
protected:
    // Fails fast when the service never started, since the world's sessions would then be empty.
    void SetUp() override { ASSERT_TRUE(m_world.live.url().isValid()) << "tamarel-server did not start"; }
    // The guard is process-wide and tests here set it dirty; disarming it keeps a pending decision
    // from leaking into the next test.
    void TearDown() override { tamarel::core::unsavedChanges().disarm(); }

    // Signs `session` in with `organization` active, opens `path` in a window
    // `width` wide and waits for the frame.
    MainLayout &open(const QString &path, const QJsonObject &session,
                     const QString &organization = QStringLiteral("Desert Rose"), int width = 1280)
    {
        // If the named organization is missing from the session, organizationNamed gives an empty
        // object.
        m_client.signIn(session, organizationNamed(session, organization));
        // Width decides the layout: these tests expect 768 to be phone size and 1000 and 1280 not.
        m_client.window.resize(width, 800);
        m_client.window.reload(path);
        m_client.window.show();
        // Key clicks sent to the window and its shortcuts depend on it being the active window.
        QApplication::setActiveWindow(&m_client.window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_client.window));
        // QTRY_VERIFY returns without a value on failure, so it sits in a void lambda inside this
        // method that returns a reference.
        [this] { QTRY_VERIFY(m_client.layout() && m_client.layout()->page() == MainLayout::Page::Frame); }();
        return *m_client.layout();
    }

    QString path() const { return m_client.window.currentPath(); }

    // Declared before m_client, so the world, and with it the service URL, exists when the client
    // is built.
    FrameWorld &m_world = FrameWorld::get();
    SignedInClient m_client{m_world.live.url()};
};

TEST_F(Frame, InTheIconSidebarAGroupOpensItsFirstPermittedEntry)
{
    // kareem's stockkeeper role hides the items entry but allows warehouse viewing.
    MainLayout &layout = open(QStringLiteral("/Home"), m_world.kareem);
    EXPECT_EQ(layout.sidebar()->entryButton(QStringLiteral("items")), nullptr);
    // The menu button switches the sidebar to icon mode at a fixed width.
    QTest::mouseClick(layout.navBar()->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(layout.sidebar()->iconMode());
    EXPECT_EQ(layout.sidebar()->width(), Sidebar::kIconWidth);
    // In icon mode a group click navigates: the first entry kareem may open is warehouses, and
    // that group becomes the expanded one.
    QTest::mouseClick(layout.sidebar()->entryButton(QStringLiteral("inventory")), Qt::LeftButton);
    EXPECT_EQ(path(), QStringLiteral("/Inventory/warehouses"));
    EXPECT_EQ(layout.sidebarModel()->expandedGroup(), QStringLiteral("inventory"));
}

TEST_F(Frame, AtPhoneSizeTheSidebarIsADrawerClosedAfterEachNavigation)
{
    MainLayout &layout = open(QStringLiteral("/Home"), m_world.amira);
    EXPECT_FALSE(layout.phoneSize());
    // At 768 wide the layout turns phone size; the sidebar and the search box are hidden.
    m_client.window.resize(768, 800);
    QTRY_VERIFY(layout.phoneSize());
    EXPECT_FALSE(layout.sidebar()->isVisible());
    EXPECT_FALSE(layout.navBar()->searchBox()->isVisible());

    QTest::mouseClick(layout.navBar()->menuButton(), Qt::LeftButton);
    ASSERT_TRUE(layout.drawerOpen());
    EXPECT_TRUE(layout.drawerBackdrop()->isVisible());
    // In the drawer, a group click only expands the group and leaves the drawer open.
    QTest::mouseClick(layout.sidebar()->entryButton(QStringLiteral("sales")), Qt::LeftButton); // expands only
    EXPECT_TRUE(layout.drawerOpen());
    // Following a link navigates and closes the drawer.
    QTest::mouseClick(layout.sidebar()->linkButton(QStringLiteral("/Sales/Invoices")), Qt::LeftButton);
    EXPECT_EQ(path(), QStringLiteral("/Sales/Invoices"));
    EXPECT_FALSE(layout.drawerOpen());
    EXPECT_FALSE(layout.sidebar()->isVisible());

    QTest::mouseClick(layout.navBar()->menuButton(), Qt::LeftButton);
    // A click on the backdrop closes the drawer without navigating.
    QTest::mouseClick(layout.drawerBackdrop(), Qt::LeftButton, {}, QPoint(600, 400));
    EXPECT_FALSE(layout.drawerOpen());

    // Leaving phone size shows the sidebar again.
    m_client.window.resize(1000, 800);
    QTRY_VERIFY(!layout.phoneSize());
    EXPECT_TRUE(layout.sidebar()->isVisible());
}

TEST_F(Frame, SidebarNavigationWaitsForTheUnsavedChangesDecision)
{
    MainLayout &layout = open(QStringLiteral("/Home"), m_world.amira);
    auto &guard = tamarel::core::unsavedChanges();
    // While the guard is dirty, navigation is held until the user decides.
    guard.setDirty(true);
    QTest::mouseClick(layout.sidebar()->entryButton(QStringLiteral("projects")), Qt::LeftButton);
    EXPECT_EQ(path(), QStringLiteral("/Home"));
    EXPECT_TRUE(guard.modalOpen());
    // Discarding completes the held navigation to the projects screen.
    guard.discard();
    EXPECT_EQ(path(), QStringLiteral("/Projects"));
}

struct ShortcutCase {
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    // When nothing opens, the guard stays closed and the path stays "/Home".
    const char *opens; // nullptr: nothing happens
};

class Shortcuts : public Frame, public testing::WithParamInterface<ShortcutCase> {};

// The key goes to the search field, so shortcuts work with focus inside a text field. With the
// guard dirty, a matching shortcut opens the modal instead of moving at once, so modalOpen tells
// whether the key matched. Alt+S with or without Shift opens a new sales order and Alt+V a new
// vendor; Alt with Ctrl or Meta, and Alt+Q, match nothing.
TEST_P(Shortcuts, AltLettersOpenFormsThroughTheGuard)
{
    const ShortcutCase c = GetParam();
    MainLayout &layout = open(QStringLiteral("/Home"), m_world.amira);
    auto &guard = tamarel::core::unsavedChanges();
    guard.setDirty(true);
    QTest::keyClick(layout.navBar()->searchBox()->field(), c.key, c.modifiers);
    EXPECT_EQ(path(), QStringLiteral("/Home"));
    EXPECT_EQ(guard.modalOpen(), c.opens != nullptr);
    if (guard.modalOpen())
        guard.discard();
    EXPECT_EQ(path(), QString::fromUtf8(c.opens ? c.opens : "/Home"));
}

INSTANTIATE_TEST_SUITE_P(Keys, Shortcuts,
                         testing::Values(ShortcutCase{Qt::AltModifier, Qt::Key_S, "/Sales/Salesorders/Newsalesorders"},
                                         ShortcutCase{Qt::AltModifier | Qt::ShiftModifier, Qt::Key_S,
                                                      "/Sales/Salesorders/Newsalesorders"},
                                         ShortcutCase{Qt::AltModifier, Qt::Key_V, "/Purchase/Vendors/NewVendor"},
                                         ShortcutCase{Qt::AltModifier | Qt::ControlModifier, Qt::Key_S, nullptr},
                                         ShortcutCase{Qt::AltModifier | Qt::MetaModifier, Qt::Key_I, nullptr},
                                         ShortcutCase{Qt::AltModifier, Qt::Key_Q, nullptr}));

TEST_F(Frame, AltSlashTogglesTheShortcutListAndAShortcutClosesIt)
{
    MainLayout &layout = open(QStringLiteral("/Home"), m_world.amira);
    // Alt+/ opens the list, Escape closes it, and a shortcut given while it is open closes it as
    // well.
    QTest::keyClick(layout.navBar(), Qt::Key_Slash, Qt::AltModifier);
    ASSERT_TRUE(layout.shortcutPanel()->isVisible());
    QTest::keyClick(layout.shortcutPanel(), Qt::Key_Escape);
    EXPECT_FALSE(layout.shortcutPanel()->isVisible());
    QTest::keyClick(layout.navBar(), Qt::Key_Slash, Qt::AltModifier);
    QTest::keyClick(layout.navBar(), Qt::Key_H, Qt::AltModifier);
    EXPECT_FALSE(layout.shortcutPanel()->isVisible());
}

TEST_F(Frame, SwitchingOrganizationLoadsTheFrameAfreshAtHome)
{
    MainLayout &first = open(QStringLiteral("/Sales/Quotes"), m_world.amira);
    // The guarded pointer turns null when the old layout is deleted, which tells a fresh frame
    // from the same one.
    QPointer<MainLayout> before(&first);
    first.navBar()->orgSwitcher()->toggle();
    // The lambda captures the list by reference, so it sees the rows fetched again after the
    // switcher is reopened.
    auto rows = first.navBar()->orgSwitcher()->panel()->findChildren<IconButton *>();
    const auto row = [&rows](const QString &name) {
        auto found = std::find_if(rows.begin(), rows.end(), [&](IconButton *b) { return b->accessibleName() == name; });
        return found == rows.end() ? nullptr : *found;
    };
    ASSERT_NE(row(QStringLiteral("Al Noor")), nullptr);
    // Choosing the organization that is already active changes neither path nor layout.
    QTest::mouseClick(row(QStringLiteral("Desert Rose")), Qt::LeftButton); // the active one: nothing
    EXPECT_EQ(path(), QStringLiteral("/Sales/Quotes"));
    EXPECT_EQ(m_client.layout(), before.data());

    first.navBar()->orgSwitcher()->toggle();
    rows = first.navBar()->orgSwitcher()->panel()->findChildren<IconButton *>();
    // Another organization becomes active and the frame loads anew at "/Home".
    QTest::mouseClick(row(QStringLiteral("Al Noor")), Qt::LeftButton);
    EXPECT_EQ(m_client.auth.activeOrg().value(u"_id").toString(),
              organizationNamed(m_world.amira, QStringLiteral("Al Noor")).value(u"_id").toString());
    EXPECT_EQ(path(), QStringLiteral("/Home"));
    QTRY_VERIFY(before.isNull()); // the old frame is gone whole
    // Back stays at "/Home" because the fresh load has cleared the history.
    m_client.window.back();
    EXPECT_EQ(path(), QStringLiteral("/Home")); // a fresh load keeps no history
}

TEST_F(Frame, WithoutOrganizationsTheUserIsOfferedToSetOneUp)
{
    // newcomer has no organization, so the frame shows the set-up page instead of the normal
    // frame.
    m_client.signIn(m_world.newcomer);
    m_client.window.reload(QStringLiteral("/Home"));
    QTRY_VERIFY(m_client.layout() && m_client.layout()->page() == MainLayout::Page::NoOrganization);
    auto *screen = qobject_cast<NoOrganizationScreen *>(m_client.layout()->currentPage());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->createButton()->accessibleName(), QStringLiteral("Set up a new organization"));
    QTest::mouseClick(screen->createButton(), Qt::LeftButton);
    EXPECT_EQ(path(), QStringLiteral("/organizations/create"));
}

// The organization list is held until the test lets it go, which only a
// scripted peer can do on demand.
TEST(FrameLoading, ALoadedOrganizationListEndsTheLoadingScreen)
{
    ScriptedSignedInClient client;
    client.signIn(
        QStringLiteral("amira"),
        {ScriptedSignedInClient::org(QStringLiteral("org-1"), QStringLiteral("Desert Rose"), QStringLiteral("owner"))});
    // With no active organization the layout must wait for the list before it can choose one.
    client.auth.setActiveOrg({});
    // The held call keeps the loading page up until release; afterwards the only organization,
    // "org-1", becomes active.
    client.peer.hold("/api/organizations");
    client.window.reload(QStringLiteral("/Home"));
    QTRY_VERIFY(client.layout() != nullptr);
    EXPECT_EQ(client.layout()->page(), MainLayout::Page::Loading);
    client.peer.release("/api/organizations");
    QTRY_COMPARE(client.layout()->page(), MainLayout::Page::Frame);
    EXPECT_EQ(client.auth.activeOrg().value(u"_id").toString(), QStringLiteral("org-1"));
}

TEST_F(Frame, AnUnknownPathShowsTheFrameWithTheNotFoundPage)
{
    // An unknown path keeps the frame and puts the not-found page in the content, with the title
    // left at "Dashboard".
    MainLayout &layout = open(QStringLiteral("/Sales/Nothing"), m_world.amira);
    QTRY_VERIFY(qobject_cast<NotFoundScreen *>(layout.content()->currentScreen()) != nullptr);
    EXPECT_EQ(layout.navBar()->titleLabel()->text(), QStringLiteral("Dashboard"));
    // The lower-case path with "NEW" still resolves to Quotes under Sales, and the same layout
    // stays in place.
    m_client.window.navigate(QStringLiteral("/sales/quotes/NEW"));
    EXPECT_EQ(layout.navBar()->titleLabel()->text(), QStringLiteral("Quotes"));
    EXPECT_EQ(layout.navBar()->parentLabel()->text(), QStringLiteral("Sales /"));
    EXPECT_EQ(m_client.layout(), &layout);
}

TEST_F(Frame, SearchAsksTheServiceInTheActiveOrganizationAndOpensTheChosenRecord)
{
    MainLayout &layout = open(QStringLiteral("/Home"), m_world.amira);
    QLineEdit *field = layout.navBar()->searchBox()->field();
    // Ctrl+K on the window moves focus to the search field.
    QTest::keyClick(&m_client.window, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("gulf"));
    QTRY_VERIFY(layout.navBar()->searchBox()->list()->isVisible());
    QStringList titles;
    for (const SearchResult &result : layout.findChild<SearchModel *>()->results())
        titles << result.title;
    // Both customers start with "Gulf", but only the one of the active "Desert Rose" is found.
    EXPECT_EQ(titles, QStringList{QStringLiteral("Gulf Star Trading")}) << "not Al Noor's \"Gulf Coast Hotels\"";
    // Return opens the record by its id and then clears the field and hides the list.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(path(), QStringLiteral("/Sales/Customers?id=") + m_world.gulfStarId);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(layout.navBar()->searchBox()->list()->isVisible());
}

TEST_F(Frame, TheBellCountsUnreadAndOpensWhatANotificationIsAbout)
{
    MainLayout &layout = open(QStringLiteral("/Home"), m_world.amira);
    NotificationBell *bell = layout.navBar()->bell();
    // Thirteen unread notifications show as "9+".
    QTRY_COMPARE(bell->button()->badge(), QStringLiteral("9+"));
    bell->toggle();
    auto *row = [bell] {
        for (QFrame *f : bell->panel()->findChildren<QFrame *>())
            if (f->accessibleName() == QStringLiteral("Approval needed"))
                return f;
        return static_cast<QFrame *>(nullptr);
    }();
    ASSERT_NE(row, nullptr);
    // The click lands inside the row, which opens the approval it is about and closes the panel.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(path(), QStringLiteral("/Approvals?id=") + m_world.approvalId);
    EXPECT_FALSE(bell->panel()->isVisible());
}

} // namespace
