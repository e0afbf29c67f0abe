/*
 * Gives each sales test a signed-up, signed-in owner of a newly created organization, plus a
 * service call that blocks until answered.
 */
#include "OrganizationFixture.h"
#include "support/ServiceCall.h"

#include "identity/organizations/CreateOrganizationModel.h"

using namespace tamarel;

void OrganizationTest::SetUp()
{
    IdentityTest::SetUp();
    signUp(QStringLiteral("owner1"), QStringLiteral("owner@tamarel.test"), QStringLiteral("Gulf#Star9"));
    signIn(QStringLiteral("owner1"), QStringLiteral("Gulf#Star9"));
    identity::CreateOrganizationModel model(context());
    model.setName(QStringLiteral("Gulf Star Trading"));
    model.create();
    // create() navigates once it succeeds, so a visit marks the organization as made.
    ASSERT_TRUE(waitUntil([&] { return !m_navigator.visits.isEmpty(); }));
    ASSERT_FALSE(m_auth.activeOrg().isEmpty());
    // Setup's own toasts and visits are cleared, so tests see only theirs.
    clearToasts();
    m_navigator.visits.clear();
}

core::ServiceReply OrganizationTest::call(const QByteArray &method, const QString &path, const QJsonObject &body)
{
    return test::awaitCall(m_service, method, path, body);
}
