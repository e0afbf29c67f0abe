/*
 * Tests visibleSidebarEntries, which filters the sidebar list through role rules, and
 * SidebarModel's highlighting and its single expanded group. accessOf wraps RoleRules into a
 * SidebarAccess: a module check, the role, whether settings are allowed, and the organization id.
 * shape flattens the entries into one string so a case can compare the whole result at once.
 */
#include "app/sidebar/SidebarModel.h"
#include "common/rights/RoleRules.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace tamarel::app;

namespace {

// The rules sit in a shared_ptr so that the module-check lambda keeps them alive after accessOf
// returns.
SidebarAccess accessOf(const QString &role, const QJsonObject &rolePermissions = {}, const QString &orgId = "org-1")
{
    auto rules = std::make_shared<tamarel::rights::RoleRules>(role, rolePermissions);
    return {[rules](QStringView module) { return rules->canAny(module); }, role, rules->canSettings(), orgId};
}

// "sales:Customers,Enquiries|home|…": what the sidebar shows, in order.
QString shape(const QList<SidebarEntry> &entries)
{
    QStringList out;
    for (const SidebarEntry &entry : entries) {
        QStringList links;
        for (const SidebarLink &link : entry.links)
            links << link.label;
        // An entry with links becomes its key and the link labels; an entry with no links becomes
        // its key, '>' and its target.
        out << (links.isEmpty() ? entry.key + QLatin1Char('>') + entry.target
                                : entry.key + QLatin1Char(':') + links.join(QLatin1Char(',')));
    }
    return out.join(QLatin1Char('|'));
}

// An owner sees every entry. The last two point at the organization's settings, first the backups
// tab and then the settings page, both built from the organization id.
TEST(SidebarFiltering, AnOwnerSeesEverythingWithTheOrganizationsSettings)
{
    const QList<SidebarEntry> shown = visibleSidebarEntries(accessOf(QStringLiteral("owner")));
    ASSERT_EQ(shown.size(), sidebarEntries().size());
    EXPECT_EQ(shown.last().target, QStringLiteral("/organizations/org-1/settings"));
    EXPECT_EQ(shown[shown.size() - 2].key, QStringLiteral("backups"));
    EXPECT_EQ(shown[shown.size() - 2].target, QStringLiteral("/organizations/org-1/settings?tab=backups"));
}

// A sales rep keeps all ten groups and pages but loses backups and settings.
TEST(SidebarFiltering, ASalesRepSeesEveryGroupButNoBackupsOrSettings)
{
    const QList<SidebarEntry> shown = visibleSidebarEntries(accessOf(QStringLiteral("sales_rep")));
    QStringList keys;
    for (const SidebarEntry &entry : shown)
        keys << entry.key;
    EXPECT_EQ(keys, (QStringList{"home", "items", "inventory", "sales", "purchases", "reports", "finance", "hr",
                                 "projects", "approvals"}));
}

// An empty action list hides that module's links: "invoices" takes both invoice links out of
// Sales, and with employees, payroll and timeoff all empty, HR loses every link and is dropped.
TEST(SidebarFiltering, EmptyActionListsRemoveLinksAndEmptyGroups)
{
    const QJsonObject perms = QJsonDocument::fromJson(R"({"sales_rep":{"modules":{
        "invoices":[], "employees":[], "payroll":[], "timeoff":[]}}})")
                                  .object();
    const QString sales = shape(visibleSidebarEntries(accessOf(QStringLiteral("sales_rep"), perms)));
    EXPECT_FALSE(sales.contains(QStringLiteral("Invoices")));    // both invoice links go
    EXPECT_TRUE(sales.contains(QStringLiteral("Credit Notes"))); // the rest of Sales stays
    EXPECT_FALSE(sales.contains(QStringLiteral("hr:")));         // a group without links goes
}

// "auditor" has no permissions, so only home, projects and approvals remain, the entries that need
// no module.
TEST(SidebarFiltering, ACustomRoleWithNothingSeesOnlyEntriesWithoutAModule)
{
    EXPECT_EQ(shape(visibleSidebarEntries(accessOf(QStringLiteral("auditor")))),
              QStringLiteral("home>/Home|projects>/Projects|approvals>/Approvals"));
}

// The settings right is given but the organization id is empty, so the settings entry points to
// "/Home".
TEST(SidebarFiltering, SettingsWithoutAnOrganizationGoesHome)
{
    const QJsonObject perms = QJsonDocument::fromJson(R"({"member":{"settings":true}})").object();
    const QList<SidebarEntry> shown = visibleSidebarEntries(accessOf(QStringLiteral("member"), perms, {}));
    EXPECT_EQ(shown.last().key, QStringLiteral("settings"));
    EXPECT_EQ(shown.last().target, QStringLiteral("/Home"));
}

struct HighlightCase {
    const char *path;
    const char *entries; // highlighted entries, comma separated
    const char *links;   // highlighted links by target
};

class SidebarHighlight : public testing::TestWithParam<HighlightCase> {};

// Uses the owner's full entry list and collects the highlighted entry keys and link targets for
// the path.
TEST_P(SidebarHighlight, FollowsThePath)
{
    const HighlightCase c = GetParam();
    SidebarModel model;
    model.setEntries(visibleSidebarEntries(accessOf(QStringLiteral("owner"))));
    model.setPath(QString::fromUtf8(c.path));
    QStringList entries, links;
    for (const SidebarEntry &entry : model.entries()) {
        if (model.isHighlighted(entry))
            entries << entry.key;
        for (const SidebarLink &link : entry.links) {
            if (model.isHighlighted(link))
                links << link.target;
        }
    }
    EXPECT_EQ(entries.join(QLatin1Char(',')), QString::fromUtf8(c.entries));
    EXPECT_EQ(links.join(QLatin1Char(',')), QString::fromUtf8(c.links));
}

// Highlighting ignores case and matches whole segments, so "/Sales/QuotesArchive" highlights
// nothing. A query does not stop a match. "/Home/widgets" highlights nothing, so Home matches only
// exactly. Any organization's settings page highlights the settings entry.
INSTANTIATE_TEST_SUITE_P(Table, SidebarHighlight,
                         testing::Values(HighlightCase{"/Sales/Quotes/new", "sales", "/Sales/Quotes"},
                                         HighlightCase{"/sales/quotes", "sales", "/Sales/Quotes"},
                                         HighlightCase{"/Sales/QuotesArchive", "", ""},
                                         HighlightCase{"/Letters/7/edit", "sales", "/Letters"},
                                         HighlightCase{"/HR/Letters/new", "hr", "/HR/Letters"},
                                         HighlightCase{"/Reports/trial-balance?year=2025", "finance",
                                                       "/Reports/trial-balance"},
                                         HighlightCase{"/Home", "home", ""}, HighlightCase{"/Home/widgets", "", ""},
                                         HighlightCase{"/organizations/org-1/settings", "settings", ""},
                                         HighlightCase{"/organizations/org-2/settings", "settings", ""}));

// The path is set before the entries, and sales still expands once the entries arrive. Toggling a
// group opens it, and toggling it again leaves none open. A path outside every group changes
// nothing. A path inside finance replaces the hr group that was opened by hand.
TEST(SidebarGroups, OneGroupIsExpandedAndFollowsThePath)
{
    SidebarModel model;
    model.setPath(QStringLiteral("/Sales/Quotes"));
    model.setEntries(visibleSidebarEntries(accessOf(QStringLiteral("owner"))));
    EXPECT_EQ(model.expandedGroup(), QStringLiteral("sales"));
    model.toggleGroup(QStringLiteral("items"));
    EXPECT_EQ(model.expandedGroup(), QStringLiteral("items"));
    model.toggleGroup(QStringLiteral("items"));
    EXPECT_EQ(model.expandedGroup(), QString());
    model.setPath(QStringLiteral("/Projects")); // no group holds it: nothing changes
    EXPECT_EQ(model.expandedGroup(), QString());
    model.toggleGroup(QStringLiteral("hr"));
    model.setPath(QStringLiteral("/Finance/Accounts/New"));
    EXPECT_EQ(model.expandedGroup(), QStringLiteral("finance"));
}

} // namespace
