/*
 * Builds, once per test run, the accounts and organizations that the signed-in frame tests use on
 * one live service, through the service's own API. get() creates the world on first use in a
 * function-local static, and a global test environment destroys it after the last test, while the
 * application object from main still exists. The constructor leaves every field empty when the
 * service has no valid URL; Frame::SetUp reports that case. The order of setup steps matters:
 * custom roles come before their permissions and before members join with them, the approval
 * policy comes before the invoice it holds, and sessions are refreshed after every membership
 * exists.
 */
#include "FrameWorld.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// The pointer is a function-local static, so it exists before its first use, both from get() and
// from the environment's TearDown.
std::unique_ptr<FrameWorld> &shared()
{
    static std::unique_ptr<FrameWorld> world;
    return world;
}

// The service process stops while the application object is still there.
class FrameWorldEnvironment : public testing::Environment {
public:
    // Global environments are torn down inside RUN_ALL_TESTS, so this runs before main returns and
    // before the application object is destroyed.
    void TearDown() override { shared().reset(); }
};

// Registration happens at static initialization; GoogleTest owns the environment, and the variable
// exists only to force the call.
[[maybe_unused]] testing::Environment *const registered = testing::AddGlobalTestEnvironment(new FrameWorldEnvironment);

} // namespace

FrameWorld &FrameWorld::get()
{
    if (!shared())
        shared() = std::make_unique<FrameWorld>();
    return *shared();
}

FrameWorld::FrameWorld()
{
    // Without a service nothing can be made; tests see empty sessions and fail in Frame::SetUp.
    if (!live.url().isValid())
        return;
    // Each sign-up costs the service a password hash, which is why the world is made once and
    // shared.
    amira = accounts.signUp(QStringLiteral("amira"));
    kareem = accounts.signUp(QStringLiteral("kareem"));
    newcomer = accounts.signUp(QStringLiteral("newcomer"));
    // omar only serves the setup: he files the held invoice and sends the invitations, so no test
    // needs his session.
    const QJsonObject omar = accounts.signUp(QStringLiteral("omar"));

    const QString desertRose = accounts.createOrganization(amira, QStringLiteral("Desert Rose"));
    const QString alNoor = accounts.createOrganization(amira, QStringLiteral("Al Noor"));
    const QString rose = QStringLiteral("/api/organizations/") + desertRose;
    // The custom role must exist before role-permissions can refer to it and before join gives it
    // to kareem.
    EXPECT_TRUE(
        accounts.call(amira, "PATCH", rose + QStringLiteral("/roles"), {{"roles", QJsonArray{"stockkeeper"}}}).ok());
    // An empty action list for items and "view" on warehouses is what makes kareem's sidebar lack
    // items and open warehouses from the inventory group.
    const QJsonObject stockkeeper{
        {"modules", QJsonObject{{"items", QJsonArray()}, {"warehouses", QJsonArray{"view"}}}}};
    EXPECT_TRUE(accounts
                    .call(amira, "PATCH", rose + QStringLiteral("/role-permissions"),
                          {{"rolePermissions", QJsonObject{{"stockkeeper", stockkeeper}}}})
                    .ok());
    // Enabled on create, with an "always" trigger and no conditions, this holds every new invoice
    // of "Desert Rose" for approval.
    const QJsonObject heldInvoices{
        {"enabled", true},
        {"actions", QJsonArray{"create"}},
        {"trigger", QJsonObject{{"mode", "always"}, {"match", "all"}, {"conditions", QJsonArray()}}},
        {"steps", QJsonArray()}};
    EXPECT_TRUE(accounts
                    .call(amira, "PATCH", rose + QStringLiteral("/approval-policies"),
                          {{"approvalPolicies", QJsonObject{{"invoices", heldInvoices}}}})
                    .ok());
    accounts.join(amira, desertRose, kareem, QStringLiteral("stockkeeper"));
    accounts.join(amira, desertRose, omar, QStringLiteral("admin"));

    // Returns the new customer's _id, or an empty string when the reply lacks one.
    const auto customer = [this](const QString &orgId, const QString &name) {
        const auto made = accounts.call(amira, "POST", QStringLiteral("/api/customers/addcustomers"),
                                        {{"customerDisplayName", name}, {"customerType", "individual"}}, orgId);
        EXPECT_TRUE(made.ok()) << made.errorText(QStringLiteral("customer")).toStdString();
        return made.data().toObject().value(u"_id").toString();
    };
    gulfStarId = customer(desertRose, QStringLiteral("Gulf Star Trading"));
    // A second "Gulf" customer in the other organization lets the search test show that results
    // stay in the active organization.
    customer(alNoor, QStringLiteral("Gulf Coast Hotels"));

    const QJsonArray lines{QJsonObject{{"desc", "Cable"}, {"qty", "1"}, {"unitPrice", "10"}, {"taxRate", 5}}};
    const auto held = accounts.call(omar, "POST", QStringLiteral("/api/invoices"), {{"lineItems", lines}}, desertRose);
    // 202 rather than a created record, because the policy holds the invoice; the hold raises an
    // approval request for amira.
    EXPECT_EQ(held.status, 202) << held.errorText(QStringLiteral("invoice")).toStdString();
    const QString creek = accounts.createOrganization(omar, QStringLiteral("Creek Logistics"));
    // Twelve invitations plus the approval request make thirteen unread notifications, so the bell
    // shows "9+".
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(accounts
                        .call(omar, "POST", QStringLiteral("/api/organizations/%1/invite").arg(creek),
                              {{"userId", LiveAccounts::emailOf(QStringLiteral("amira"))}, {"role", "admin"}})
                        .ok());
    }

    // The sign-in sessions predate the organizations made above, and tests look organizations up
    // by name in the session.
    amira = accounts.refreshed(amira);
    kareem = accounts.refreshed(kareem);
    const auto notifications = accounts.call(amira, "GET", QStringLiteral("/api/notifications"));
    // If several approval requests are listed, the last one read wins.
    for (const QJsonValue &n : notifications.data().toArray()) {
        if (n.toObject().value(u"type").toString() == QLatin1String("approval_request"))
            approvalId = n.toObject().value(u"metadata").toObject().value(u"approvalId").toString();
    }
    EXPECT_FALSE(approvalId.isEmpty());
}
