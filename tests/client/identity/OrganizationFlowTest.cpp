// Creating an organization and the rules that decide where the user lands
// when the active organization changes, against a real service.
#include "IdentityFixture.h"

#include "identity/account/ActiveOrganization.h"
#include "identity/organizations/CreateOrganizationModel.h"

using namespace tamarel;
using identity::CreateOrganizationModel;

namespace {

class SignedInTest : public IdentityTest {
protected:
    void SetUp() override
    {
        IdentityTest::SetUp();
        if (HasFatalFailure())
            return;
        signUp(QStringLiteral("amira"), QStringLiteral("amira@alnoor.ae"), QStringLiteral("Gulf#Star9"));
        signIn(QStringLiteral("amira"), QStringLiteral("Gulf#Star9"));
    }

    QJsonObject createOrganization(const QString &name)
    {
        CreateOrganizationModel model(context());
        model.setName(name);
        model.create();
        waitUntil([&] { return !m_navigator.visits.isEmpty(); });
        clearToasts();
        m_navigator.visits.clear();
        return m_auth.activeOrg();
    }
};

// A blank name is refused with a toast before any request is made, so no visit is recorded; the
// toasts are cleared so the next checks see only the success message.
TEST_F(SignedInTest, CreatedOrganizationBecomesActiveThroughAFreshLoad)
{
    CreateOrganizationModel model(context());
    EXPECT_EQ(model.welcomeText(), QStringLiteral("Welcome, amira! "));
    model.create();
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Organization name is required")});
    clearToasts();

    model.setName(QStringLiteral("  Al Noor Trading LLC "));
    model.setDescription(QStringLiteral(" Building materials "));
    model.create();
    // This is checked straight after create(), before the event loop delivers the reply, so the
    // in-flight label is still showing.
    EXPECT_EQ(model.submitLabel(), QStringLiteral("Creating..."));
    ASSERT_TRUE(waitUntil([&] { return !m_navigator.visits.isEmpty(); }));

    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("fresh:/Home")});
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("Organization created!")});
    EXPECT_EQ(m_auth.activeOrg().value(u"name").toString(), QStringLiteral("Al Noor Trading LLC"));
    EXPECT_EQ(m_auth.activeOrg().value(u"role").toString(), QStringLiteral("owner"));
    ASSERT_EQ(m_auth.organizations().size(), 1);
    // The only organization in the session list must be the one made active, compared by its
    // "_id".
    EXPECT_EQ(m_auth.organizations().first().toObject().value(u"_id"), m_auth.activeOrg().value(u"_id"));
}

TEST_F(SignedInTest, SecondOrganizationTakesOverFromTheFirst)
{
    const QJsonObject first = createOrganization(QStringLiteral("Al Noor Trading"));
    const QJsonObject second = createOrganization(QStringLiteral("Gulf Star Contracting"));
    // Each create yields its own id, and the active organization follows the most recent one.
    EXPECT_NE(first.value(u"_id"), second.value(u"_id"));
    EXPECT_EQ(m_auth.activeOrg().value(u"_id"), second.value(u"_id"));
    EXPECT_EQ(m_auth.organizations().size(), 2);
}

// The list read back from the service may still name the deleted one (the
// delete calls are not served here yet): it is dropped from the session all the same.
TEST_F(SignedInTest, DeletedActiveOrganizationHandsOverToAnotherThroughAFreshLoad)
{
    const QJsonObject first = createOrganization(QStringLiteral("Al Noor Trading"));
    const QJsonObject second = createOrganization(QStringLiteral("Gulf Star Contracting"));
    // The session is passed in so the call can drop the organization from it and choose where to
    // land. Here the active one goes and another is left, so the first becomes active.
    identity::leaveDeletedOrganization(context(), second.value(u"_id").toString(), &m_auth);
    ASSERT_TRUE(waitUntil([&] { return !m_navigator.visits.isEmpty(); }));
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("fresh:/Home")});
    EXPECT_EQ(m_auth.activeOrg().value(u"_id"), first.value(u"_id"));
    EXPECT_EQ(m_auth.organizations().size(), 1);
}

TEST_F(SignedInTest, DeletedLastOrganizationLeavesNoneActive)
{
    const QJsonObject only = createOrganization(QStringLiteral("Al Noor Trading"));
    // With no organization left, the landing is still a fresh load, but the session ends up with
    // no active organization and an empty list.
    identity::leaveDeletedOrganization(context(), only.value(u"_id").toString(), &m_auth);
    ASSERT_TRUE(waitUntil([&] { return !m_navigator.visits.isEmpty(); }));
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("fresh:/Home")});
    EXPECT_TRUE(m_auth.activeOrg().isEmpty());
    EXPECT_TRUE(m_auth.organizations().isEmpty());
}

TEST_F(SignedInTest, DeletingAnOrganizationThatIsNotActiveStaysInTheActiveOne)
{
    const QJsonObject first = createOrganization(QStringLiteral("Al Noor Trading"));
    const QJsonObject second = createOrganization(QStringLiteral("Gulf Star Contracting"));
    // Removing an organization that is not active keeps the active one. The landing is therefore a
    // plain "/Home" visit with no "fresh:" prefix.
    identity::leaveDeletedOrganization(context(), first.value(u"_id").toString(), &m_auth);
    ASSERT_TRUE(waitUntil([&] { return !m_navigator.visits.isEmpty(); }));
    EXPECT_EQ(m_navigator.visits, QStringList{QStringLiteral("/Home")});
    EXPECT_EQ(m_auth.activeOrg().value(u"_id"), second.value(u"_id"));
    EXPECT_EQ(m_auth.organizations().size(), 1);
}

} // namespace
