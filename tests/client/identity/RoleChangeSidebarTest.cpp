// A member's sidebar follows a change of their role's rules while they work:
// the owner saves, the service announces it, the member's rights reload.
#include "OrganizationFixture.h"

#include "app/MainWindow.h"
#include "app/Routes.h"
#include "app/layout/MainLayout.h"
#include "app/sidebar/Sidebar.h"
#include "core/realtime/RealtimeSubscription.h"
#include "support/ServiceCall.h"

#include <QJsonArray>
#include <QWebSocket>

using namespace tamarel;

namespace {

// The account scope used for every call this fixture sends.
constexpr auto kAccount = core::ServiceClient::Scope::Account;

class RoleChangeSidebar : public OrganizationTest {
protected:
    // Chooses the HTTP verb from the path: paths ending in "/accept" or "/invite" are sent as
    // POST, all others as PATCH. For example, ".../roles" becomes a PATCH. The call blocks until
    // the service answers.
    core::ServiceReply send(core::ServiceClient &service, const QString &path, const QJsonObject &body)
    {
        const bool post = path.endsWith(QStringLiteral("/accept")) || path.endsWith(QStringLiteral("/invite"));
        return test::awaitCall(service, post ? "POST" : "PATCH", path, body, kAccount);
    }
};

TEST_F(RoleChangeSidebar, AGrantSavedByTheOwnerShowsInTheMembersOpenSidebar)
{
    const QJsonObject org = m_auth.activeOrg();
    const QString orgPath = QStringLiteral("/api/organizations/") + org.value(u"_id").toString();
    ASSERT_TRUE(
        send(m_service, orgPath + QStringLiteral("/roles"), {{"roles", QJsonArray{"sales_rep", "clerk"}}}).ok());
    const auto invited =
        send(m_service, orgPath + QStringLiteral("/invite"), {{"userId", "clerk1@tamarel.test"}, {"role", "clerk"}});
    ASSERT_TRUE(invited.ok());

    // The owner keeps a session of their own beside the member's window.
    core::MemoryStore ownerStore, ownerRun;
    core::MemorySecretStore ownerSecrets;
    core::AuthStore owner(ownerStore, ownerRun, ownerSecrets);
    owner.setAuth(m_auth.token(), m_auth.user(), QJsonArray{org});
    core::ServiceClient ownerService(owner, m_live.url());

    // m_auth is cleared and then signed in as the member, so the window built below runs as the
    // clerk.
    m_auth.clearAuth();
    signUp(QStringLiteral("clerk1"), QStringLiteral("clerk1@tamarel.test"), QStringLiteral("Gulf#Star9"));
    signIn(QStringLiteral("clerk1"), QStringLiteral("Gulf#Star9"));
    ASSERT_TRUE(send(m_service, QStringLiteral("/api/invitations/accept"),
                     {{"token", invited.data().toObject().value(u"token").toString()}})
                    .ok());
    // The member's active organization is set with the clerk role, which is the role whose rules
    // the owner changes later.
    QJsonObject active = org;
    active.insert(QStringLiteral("role"), QStringLiteral("clerk"));
    m_auth.setActiveOrg(active);

    // The screen factory captures `window` by reference because the context needs the frame to be
    // built. It is filled in before the first reload.
    std::unique_ptr<app::ClientContext> window;
    app::MainWindow frame(m_config, [&](const QString &location, QWidget *parent) {
        return app::createScreen(*window, location, parent);
    });
    window = std::make_unique<app::ClientContext>(
        app::ClientContext{m_config, m_persistent, m_auth, m_service, m_permissions, frame});
    frame.resize(1280, 800);
    frame.reload(QStringLiteral("/Home"));
    frame.show();
    app::MainLayout *layout = nullptr;
    // The layout is found again on each poll until it reaches its frame page.
    ASSERT_TRUE(waitUntil([&] {
        layout = frame.findChild<app::MainLayout *>();
        return layout && layout->page() == app::MainLayout::Page::Frame;
    }));
    EXPECT_EQ(layout->sidebar()->entryButton(QStringLiteral("sales")), nullptr) << "a new custom role sees nothing";
    // The test waits for the member's socket to connect before the owner saves. Otherwise the
    // announcement could go out before anyone is listening.
    ASSERT_TRUE(waitUntil([&] {
        auto *socket = layout->findChild<QWebSocket *>();
        return socket && socket->state() == QAbstractSocket::ConnectedState;
    }));

    // The owner grants the clerk the view right on customers. The test expects this grant to add
    // the "sales" entry to the member's sidebar without a reload.
    ASSERT_TRUE(
        send(ownerService, orgPath + QStringLiteral("/role-permissions"),
             {{"rolePermissions",
               QJsonObject{{"clerk", QJsonObject{{"modules", QJsonObject{{"customers", QJsonArray{"view"}}}}}}}}})
            .ok());
    EXPECT_TRUE(waitUntil([&] { return layout->sidebar()->entryButton(QStringLiteral("sales")) != nullptr; }));
}

} // namespace
