/*
 * Checks how an organization's roles are managed through the roles and role-permissions routes on
 * both backends: name rules, version conflicts, who may grant the settings right, and that new
 * rules take effect at once and are announced. record reads the organization as Alice, and version
 * reads its rolesVersion, taking 1 when the field is missing. savePermissions puts a version in
 * the body only when one is passed, so a call without it sends none.
 */
#include "support/OrganizationFixture.h"

#include <QJsonArray>

namespace {

using namespace tamarel::test;

class Roles : public OrganizationFixture {
protected:
    QJsonObject record() { return call(alice, "GET", orgPath()).json.value("data").toObject(); }
    double version() { return record().value("rolesVersion").toDouble(1); }
    Reply saveRoles(const Account &who, const QJsonArray &roles)
    {
        return call(who, "PATCH", orgPath("/roles"), {{"roles", roles}});
    }
    Reply savePermissions(const Account &who, const QJsonObject &map, const QJsonValue &sentVersion = {})
    {
        QJsonObject body{{"rolePermissions", map}};
        if (!sentVersion.isUndefined()) {
            body.insert("version", sentVersion);
        }
        return call(who, "PATCH", orgPath("/role-permissions"), body);
    }
};

TEST_P(Roles, ReservedAndRepeatedNamesAreRefusedAndNamesAreKeptInLowerCase)
{
    // Refused lists: reserved names in any case or spacing, a duplicate after trimming and
    // lowercasing, an empty list, and an overlong name; each must fail with 400 or 422.
    for (const auto &roles : {QJsonArray{"owner"}, QJsonArray{"Admin"}, QJsonArray{" ADMIN "},
                              QJsonArray{"clerk", "Clerk "}, QJsonArray{}, QJsonArray{"x123456789012345678901234"}}) {
        const auto refused = saveRoles(alice, roles);
        EXPECT_TRUE(refused.status == 400 || refused.status == 422) << refused.body;
    }
    const auto saved = saveRoles(alice, {" Accountant ", "sales_rep"});
    ASSERT_EQ(saved.status, 200) << saved.body;
    // " Accountant " is stored trimmed and lowercased as "accountant".
    EXPECT_EQ(record().value("customRoles").toArray(), (QJsonArray{"accountant", "sales_rep"}));
}

TEST_P(Roles, AStaleSaveIsRefusedWithAConflict)
{
    const auto seen = version();
    ASSERT_EQ(call(alice, "PUT", orgPath(), {{"address", "Deira, Dubai"}}).status, 200);
    // Editing the address must not move rolesVersion, or a save made with the version read before
    // it would wrongly conflict.
    ASSERT_EQ(version(), seen) << "other changes of the organization leave the roles' version alone";
    ASSERT_EQ(
        savePermissions(alice, {{"sales_rep", QJsonObject{{"modules", QJsonObject{{"invoices", QJsonArray{}}}}}}}, seen)
            .status,
        200);
    // The same seen version is now stale after the first save, so this one gets 409 and the map
    // keeps the empty invoices list.
    const auto stale = savePermissions(alice, {{"sales_rep", QJsonObject{}}}, seen);
    EXPECT_EQ(stale.status, 409) << stale.body;
    EXPECT_EQ(record().value("rolePermissions").toObject().value("sales_rep").toObject().value("modules").toObject(),
              (QJsonObject{{"invoices", QJsonArray{}}}))
        << "the first save stands";
}

TEST_P(Roles, OnlyTheOwnerChangesWhoMayOpenTheSettings)
{
    const auto admin = join("admin", "admin");
    const QJsonObject granted{{"sales_rep", QJsonObject{{"settings", true}}}};
    // An admin may not grant the settings right; the permissions map stays empty after the refused
    // save.
    EXPECT_EQ(savePermissions(admin, granted).status, 403);
    EXPECT_TRUE(record().value("rolePermissions").toObject().isEmpty());

    ASSERT_EQ(savePermissions(alice, granted).status, 200);
    // The admin may change everything else, as long as the grant stays as the owner left it.
    const QJsonObject kept{
        {"sales_rep", QJsonObject{{"settings", true}, {"modules", QJsonObject{{"items", QJsonArray{}}}}}}};
    EXPECT_EQ(savePermissions(admin, kept).status, 200);
    // Once the owner has granted it, the admin may change other parts but not turn the grant off
    // or grant settings to another role.
    EXPECT_EQ(savePermissions(admin, {{"sales_rep", QJsonObject{{"settings", false}}}}).status, 403);
    EXPECT_EQ(savePermissions(
                  admin, {{"clerk", QJsonObject{{"settings", true}}}, {"sales_rep", QJsonObject{{"settings", true}}}})
                  .status,
              403)
        << "granting another role is a change too";
}

TEST_P(Roles, NewRulesApplyToTheNextRequestAndAreAnnounced)
{
    setRole("clerk", QJsonObject{});
    const auto clerk = join("clerk", "clerk");
    // A custom role with an empty rules object can reach no module, so even listing customers is a
    // 403.
    EXPECT_EQ(callIn(clerk, "GET", "/api/customers").status, 403) << "a custom role starts with nothing";

    WebSocketClient socket(server->port(), clerk.token);
    ASSERT_TRUE(socket.connected());
    setRole("clerk", QJsonObject{{"modules", QJsonObject{{"customers", QJsonArray{"view"}}}}});
    // The new rules hold on the very next request: view lets the clerk list, while adding is still
    // refused because add was not granted.
    EXPECT_EQ(callIn(clerk, "GET", "/api/customers").status, 200);
    EXPECT_EQ(callIn(clerk, "POST", "/api/customers/addcustomers", {{"customerDisplayName", "Not Allowed"}}).status,
              403);
    const auto notice = socket.next();
    EXPECT_EQ(notice.value("type").toString(), "roles_updated");
    EXPECT_EQ(notice.value("orgId").toString().toStdString(), org);

    ASSERT_EQ(call(alice, "PUT", orgPath("/members/" + clerk.userId + "/role"), {{"role", "sales_rep"}}).status, 200);
    // Moving the clerk to sales_rep with no map for that role gives its default rights, which
    // include viewing invoices.
    EXPECT_EQ(callIn(clerk, "GET", "/api/invoices").status, 200) << "a sales rep views every module";
}

INSTANTIATE_TEST_SUITE_P(Backends, Roles, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
