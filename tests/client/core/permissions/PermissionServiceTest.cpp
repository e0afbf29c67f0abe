// The permission cache against the real service: what a member may do comes from
// the organization's own role settings, and never from another user's records.
#include "OrganizationFixture.h"
#include "support/ServiceCall.h"

#include "core/permissions/PermissionCache.h"
#include "core/permissions/Permissions.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tamarel;
using namespace tamarel::core;

namespace {

class PermissionService : public OrganizationTest {
protected:
    void SetUp() override
    {
        OrganizationTest::SetUp();
        // The organization the owner is working in; amiraJoins later makes it active for the
        // invited user.
        m_org = m_auth.activeOrg();
        // Sales representatives see no invoices here; the organization also has a storekeeper role.
        ASSERT_TRUE(send("PATCH", orgPath("/roles"), {{"roles", QJsonArray{"sales_rep", "storekeeper"}}}).ok());
        ASSERT_TRUE(
            send("PATCH", orgPath("/role-permissions"),
                 {{"rolePermissions",
                   QJsonObject{{"sales_rep", QJsonObject{{"modules", QJsonObject{{"invoices", QJsonArray{}}}}}}}}})
                .ok());
        // The invitation token is kept so that amiraJoins can accept it after the user changes.
        const auto invited =
            send("POST", orgPath("/invite"), {{"userId", "amira@tamarel.test"}, {"role", "sales_rep"}});
        ASSERT_TRUE(invited.ok()) << invited.errorText("invite").toStdString();
        m_invitation = invited.data().toObject().value(u"token").toString();
    }

    // The invited sales representative signs up, accepts and opens the organization.
    void amiraJoins()
    {
        // The owner's session is cleared first so that the sign-up and sign-in that follow leave
        // the invited user as the current one.
        m_auth.clearAuth();
        signUp(QStringLiteral("amira"), QStringLiteral("amira@tamarel.test"), QStringLiteral("Gulf#Star9"));
        signIn(QStringLiteral("amira"), QStringLiteral("Gulf#Star9"));
        ASSERT_TRUE(send("POST", QStringLiteral("/api/invitations/accept"), {{"token", m_invitation}}).ok());
        m_auth.setActiveOrg(m_org);
    }

    QString orgPath(const QString &rest = {}) const
    {
        return QStringLiteral("/api/organizations/") + m_org.value(u"_id").toString() + rest;
    }

    ServiceReply send(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        // Any method other than PATCH is sent as POST, and every call uses the account scope.
        return test::awaitCall(m_service, method == "PATCH" ? "PATCH" : "POST", path, body,
                               ServiceClient::Scope::Account);
    }

    QJsonObject m_org;
    QString m_invitation;
};

TEST_F(PermissionService, AMembersRightsComeFromTheOrganizationsRoleSettings)
{
    amiraJoins();
    PermissionCache cache(m_persistent, m_auth, m_service);
    Permissions first(cache, m_auth);
    Permissions second(cache, m_auth);
    ASSERT_TRUE(waitUntil([&] { return first.ready() && second.ready(); }));
    for (const Permissions *view : {&first, &second}) {
        EXPECT_EQ(view->role(), QStringLiteral("sales_rep"));
        EXPECT_FALSE(view->canAny(u"invoices"));
        EXPECT_TRUE(view->can(u"quotes", u"add")) << "the role's defaults where the organization says nothing";
        EXPECT_FALSE(view->canSettings());
        // Here the role list holds sales_rep as well as storekeeper, as set through the roles
        // PATCH in SetUp.
        EXPECT_EQ(view->roles(), (QStringList{QStringLiteral("sales_rep"), QStringLiteral("storekeeper")}));
    }
    // A screen opened later takes the kept record at once.
    Permissions third(cache, m_auth);
    EXPECT_TRUE(third.ready());
    EXPECT_EQ(third.role(), QStringLiteral("sales_rep"));
}

TEST_F(PermissionService, AnotherUserOnTheSameMachineNeverUsesTheFirstUsersRecords)
{
    const QString orgId = m_org.value(u"_id").toString();
    {
        // The owner's cache is seeded from the owner's organization list and goes out of scope
        // before the user changes.
        PermissionCache ownerCache(m_persistent, m_auth, m_service);
        ownerCache.seed(m_auth.organizations(), m_auth.currentUserId());
        ASSERT_TRUE(ownerCache.cached(orgId).has_value());
        EXPECT_EQ(ownerCache.cached(orgId)->role, QStringLiteral("owner"));
    }
    amiraJoins(); // the stored cache is read again by the next run
    PermissionCache cache(m_persistent, m_auth, m_service);
    // A fresh cache over the same persistent store finds no record for this organization now that
    // another user is current, though the owner's record was stored.
    EXPECT_FALSE(cache.cached(orgId).has_value());
    Permissions view(cache, m_auth);
    // Until its own answer arrives the view grants nothing, not even a settings right.
    EXPECT_FALSE(view.canSettings());
    ASSERT_TRUE(waitUntil([&] { return view.ready(); }));
    EXPECT_EQ(view.role(), QStringLiteral("sales_rep"));
    EXPECT_FALSE(view.canAny(u"invoices"));
}

} // namespace
