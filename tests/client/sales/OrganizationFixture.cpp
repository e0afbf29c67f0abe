#include "OrganizationFixture.h"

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
    ASSERT_TRUE(waitUntil([&] { return !m_navigator.visits.isEmpty(); }));
    ASSERT_FALSE(m_auth.activeOrg().isEmpty());
    clearToasts();
    m_navigator.visits.clear();
}

core::ServiceReply OrganizationTest::call(const QByteArray &method, const QString &path, const QJsonObject &body)
{
    core::ServiceReply out;
    bool done = false;
    QObject context;
    auto take = [&](const core::ServiceReply &reply) {
        out = reply;
        done = true;
    };
    if (method == "GET")
        m_service.get(path, &context, take);
    else if (method == "POST")
        m_service.post(path, body, &context, take);
    else
        m_service.put(path, body, &context, take);
    EXPECT_TRUE(waitUntil([&] { return done; }));
    return out;
}
