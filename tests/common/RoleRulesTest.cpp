/*
 * Checks RoleRules, which answers permission questions from a role name and a permissions object
 * keyed by role. Built-in defaults apply to sales_rep, owner and admin always have full rights,
 * and custom roles get only what their entry lists. The record-level checks combine the module's
 * actions with an "own" or "all" scope, comparing a record's owner against the current user.
 */
#include "common/rights/ModuleKeys.h"
#include "common/rights/RoleRules.h"
#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using tamarel::rights::RoleRules;

namespace {

// Text that fails to parse gives an empty object, which acts as no permission entries.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// With no entries, sales_rep falls back to its defaults: it may view every module and add quotes,
// but it may not add invoices, delete quotes, change settings or approve.
TEST(RoleRules, SalesRepDefaultsAddQuotesButNotInvoicesAndViewEverything)
{
    const RoleRules rep(QStringLiteral("sales_rep"), {});
    EXPECT_TRUE(rep.can(u"quotes", u"add"));
    EXPECT_FALSE(rep.can(u"invoices", u"add"));
    EXPECT_FALSE(rep.can(u"quotes", u"delete"));
    for (const auto &m : tamarel::rights::moduleKeys())
        EXPECT_TRUE(rep.can(QString(m.key))) << m.key.data();
    EXPECT_FALSE(rep.canSettings());
    EXPECT_FALSE(rep.canApprove(u"quotes"));
}

TEST(RoleRules, OwnerAndAdminIgnoreTheirEntries)
{
    // The admin entry tries to remove invoices and settings, yet both privileged roles keep every
    // right and the "all" scope.
    const QJsonObject perms = json(R"({"admin":{"modules":{"invoices":[]},"settings":false}})");
    for (const char *role : {"owner", "admin"}) {
        const RoleRules r(QString::fromLatin1(role), perms);
        EXPECT_TRUE(r.can(u"invoices", u"delete")) << role;
        EXPECT_TRUE(r.canSettings());
        EXPECT_TRUE(r.canApprove(u"bills"));
        EXPECT_TRUE(r.canEditRecord(u"invoices", u"", u"me"));
        EXPECT_EQ(r.scope(u"invoices", u"edit"), QStringLiteral("all"));
    }
}

TEST(RoleRules, AnEmptyModuleListRemovesEvenView)
{
    // An empty action list removes the module, view included, while quotes keep the default.
    // canAnyOf is true if any listed module is allowed, and false for an empty list.
    const RoleRules rep(QStringLiteral("sales_rep"), json(R"({"sales_rep":{"modules":{"invoices":[]}}})"));
    EXPECT_FALSE(rep.canAny(u"invoices"));
    EXPECT_TRUE(rep.canAny(u"quotes"));
    EXPECT_TRUE(rep.canAnyOf({QStringLiteral("invoices"), QStringLiteral("quotes")}));
    EXPECT_FALSE(rep.canAnyOf({}));
}

TEST(RoleRules, CustomRoleAndUnknownRoleHaveNothing)
{
    const RoleRules custom(QStringLiteral("storekeeper"), json(R"({"storekeeper":{"modules":{"items":["view","edit"]}}})"));
    EXPECT_TRUE(custom.can(u"items", u"edit"));
    EXPECT_FALSE(custom.canAny(u"customers"));
    // A default-constructed RoleRules has no rights in any module.
    const RoleRules none;
    for (const auto &m : tamarel::rights::moduleKeys())
        EXPECT_FALSE(none.canAny(QString(m.key)));
    EXPECT_FALSE(none.canSettings());
}

// view, edit and remove are the expected answers for a record owned by owner, checked as user
// "me".
struct RecordCase {
    const char *name;
    const char *perms;
    const char *module;
    const char *owner;
    bool view, edit, remove;
};

class RecordRules : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordRules, LimitByScope)
{
    const auto &c = GetParam();
    const RoleRules r(QStringLiteral("member"), json(c.perms));
    const QString owner = QString::fromLatin1(c.owner);
    const QString module = QString::fromLatin1(c.module);
    EXPECT_EQ(r.canViewRecord(module, owner, u"me"), c.view) << c.name;
    EXPECT_EQ(r.canEditRecord(module, owner, u"me"), c.edit) << c.name;
    EXPECT_EQ(r.canDeleteRecord(module, owner, u"me"), c.remove) << c.name;
}

// The per-action "scopes" entry overrides the older per-module "scope": here only edit is limited
// to own records, so a colleague's quote can still be viewed and deleted.
constexpr const char *kQuotesEditOwn =
    R"({"member":{"modules":{"quotes":["view","edit","delete"]},"scopes":{"quotes":{"edit":"own"}},"scope":{"quotes":"all"}}})";
// The older per-module scope set to own limits view, edit and delete together. A record with an
// empty owner is refused under own but allowed under all.
constexpr const char *kItemsOwn = R"({"member":{"modules":{"items":["view","edit","delete"]},"scope":{"items":"own"}}})";
constexpr const char *kItemsAll = R"({"member":{"modules":{"items":["view","edit","delete"]}}})";

// With "{}" the member has no entry at all: the table expects its own record to stay viewable,
// while edit and delete are refused.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordRules,
    testing::Values(RecordCase{"edit own only, view all: colleague's", kQuotesEditOwn, "quotes", "colleague", true, false, true},
                    RecordCase{"edit own only: mine", kQuotesEditOwn, "quotes", "me", true, true, true},
                    RecordCase{"older scope own limits all three", kItemsOwn, "items", "colleague", false, false, false},
                    RecordCase{"older scope own: mine", kItemsOwn, "items", "me", true, true, true},
                    RecordCase{"no owner under own scope", kItemsOwn, "items", "", false, false, false},
                    RecordCase{"no owner under all scope", kItemsAll, "items", "", true, true, true},
                    RecordCase{"without the action", "{}", "items", "me", true, false, false}));

// Underscores become spaces and each word is capitalised, so sales_rep reads "Sales Rep".
TEST(RoleLabel, CapitalisesWords)
{
    EXPECT_EQ(tamarel::rights::roleLabel(u"sales_rep"), QStringLiteral("Sales Rep"));
    EXPECT_EQ(tamarel::rights::roleLabel(u"owner"), QStringLiteral("Owner"));
}

} // namespace
