/*
 * Checks that access rights hold across organizations, roles and search, on both backends. The
 * first test builds the real route table and calls every organization-scoped route as Alice with
 * ids from Bob's organization, expecting refusals and an unchanged snapshot of Bob's data. Role
 * tests set a role's rules, join a member with that role and compare the statuses of customer
 * calls with what the rules grant, including own-record scopes. The search test reads results as
 * "type:title" strings through titles, so lists compare in order. customers sends to
 * /api/customers in the fixture's organization, and addCustomer expects 201 and returns the new
 * id.
 */
#include "support/OrganizationFixture.h"

#include "server/app/Routes.h"
#include "server/net/Router.h"

#include <QJsonArray>

namespace {

using namespace tamarel::test;
using tamarel::server::net::Access;

class Rights : public OrganizationFixture {
protected:
    Reply customers(const Account &who, const std::string &method, const std::string &rest = {},
                    const QJsonObject &body = {})
    {
        return callIn(who, method, "/api/customers" + rest, body);
    }
    std::string addCustomer(const Account &who, const std::string &name)
    {
        const auto reply = customers(who, "POST", {}, {{"customerDisplayName", QString::fromStdString(name)}});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.data("_id");
    }
    std::vector<std::string> titles(const Account &who, const std::string &query, const std::string &orgId)
    {
        const auto reply = callIn(who, orgId, "GET", "/api/search?q=" + query);
        EXPECT_EQ(reply.status, 200) << reply.body;
        std::vector<std::string> out;
        for (const auto &result : reply.json.value("results").toArray()) {
            out.push_back(result.toObject().value("type").toString().toStdString() + ":" +
                          result.toObject().value("title").toString().toStdString());
        }
        return out;
    }
};

// Every organization-scoped route of the table, asked by the owner of one
// organization with another organization's ids: refused, and nothing of the
// other organization changes. Routes added later are covered as they come.
TEST_P(Rights, NoOrganizationRouteReachesAnotherOrganization)
{
    // Bob's organization is filled with one customer and one invitation to Carol, so routes for
    // members, invitations and records all have a real foreign id to aim at.
    const auto bob = server->signUpAndIn("bob");
    const auto bobsOrg = server->createOrganization(bob, "Bob's Trading");
    const auto carol = server->signUpAndIn("carol");
    const auto bobsPath = "/api/organizations/" + bobsOrg;
    const auto customer = callIn(bob, bobsOrg, "POST", "/api/customers", {{"customerDisplayName", "Bob's customer"}});
    const auto bobsToken =
        call(bob, "POST", bobsPath + "/invite", {{"userId", QString::fromStdString(carol.email)}, {"role", "admin"}})
            .data("token");
    const auto invitationId = listOf(call(bob, "GET", bobsPath + "/invitations"))[0].toObject().value("_id").toString();

    // The snapshot joins the bodies Bob, Carol and the public invitation page see; any write that
    // got through in the loop makes the later snapshot differ.
    const auto snapshot = [&] {
        std::string all;
        for (const auto &target : {bobsPath + "?withImages=true", bobsPath + "/members", bobsPath + "/invitations"}) {
            all += call(bob, "GET", target).body;
        }
        for (const auto *target : {"/api/customers", "/api/org/settings"}) {
            all += callIn(bob, bobsOrg, "GET", target).body;
        }
        all += call(carol, "GET", "/api/notifications").body;
        all += server->client().send("GET", "/api/invitations/" + bobsToken).body;
        return all;
    };
    const auto before = snapshot();

    // Each of these six ids is tried in every route parameter, so a route is checked with ids of
    // every kind it might look up.
    const std::vector<std::string> foreignIds{bobsOrg,    customer.data("_id"), invitationId.toStdString(),
                                              bob.userId, carol.userId,         bobsToken};
    // One body serves every route, carrying the fields those routes read, each set to a value such
    // as "Taken" or Alice's email.
    const QJsonObject body{{"name", "Taken"},
                           {"role", "admin"},
                           {"userId", QString::fromStdString(alice.email)},
                           {"roles", QJsonArray{"taken"}},
                           {"rolePermissions", QJsonObject{}},
                           {"letterheadImage", ""},
                           {"stampImage", ""},
                           {"salutations", QJsonArray{"Taken"}},
                           {"customerDisplayName", "Taken"},
                           {"token", QString::fromStdString(bobsToken)}};

    tamarel::server::net::Router router;
    tamarel::server::addRoutes(router);
    int checked = 0;
    for (const auto *route : router.routes()) {
        // Only routes that act inside an organization are checked; Org takes the organization from
        // the header, OrgInPath from the path.
        if (route->access != Access::Org && route->access != Access::OrgInPath) {
            continue;
        }
        for (const auto &id : foreignIds) {
            for (const bool ownOrganization : {false, true}) {
                std::string path;
                bool foreignParam = false;
                std::size_t at = 0;
                // The pattern is split at each slash: "/a/:id/b/:x" gives segments "a", ":id",
                // "b", ":x", where at + 1 skips the slash and the last segment runs to the end.
                while (at < route->pattern.size()) {
                    const auto slash = route->pattern.find('/', at + 1);
                    const auto segment =
                        route->pattern.substr(at + 1, slash == std::string::npos ? std::string::npos : slash - at - 1);
                    // In OrgInPath routes ":id" is the organization itself, so it is filled with
                    // Alice's or Bob's org; every other parameter gets the foreign id.
                    if (segment == ":id" && route->access == Access::OrgInPath) {
                        path += "/" + (ownOrganization ? org : bobsOrg);
                    } else if (segment.starts_with(':')) {
                        path += "/" + id;
                        foreignParam = true;
                    } else {
                        path += "/" + segment;
                    }
                    at = slash == std::string::npos ? route->pattern.size() : slash;
                }
                if (ownOrganization && !foreignParam) {
                    // Alice's own organization with no foreign id in the path would just be her
                    // own legitimate request, so that case is left out.
                    continue; // the caller's own organization, nothing foreign to ask for
                }
                // Org routes take the organization from the header, Bob's when asking as a
                // foreigner; OrgInPath routes always send Alice's own org in the header.
                const auto &header = route->access == Access::Org && !ownOrganization ? bobsOrg : org;
                const auto reply =
                    server->client().send(route->method, path, body, inOrganization(alice.token, header));
                SCOPED_TRACE(route->method + " " + path);
                // Inside her own organization a foreign id may be refused, unknown or invalid;
                // naming Bob's organization must always be a 403.
                if (ownOrganization) {
                    EXPECT_TRUE(reply.status == 403 || reply.status == 404 || reply.status == 400 ||
                                reply.status == 422)
                        << reply.status << " " << reply.body;
                } else {
                    EXPECT_EQ(reply.status, 403) << reply.body;
                }
                ++checked;
            }
        }
    }
    // The count guards against an empty route table or a filter matching almost nothing, which
    // would let the test pass having checked little.
    EXPECT_GT(checked, 100);
    EXPECT_EQ(snapshot(), before);
}

// What each role may do with customers, as the shared role rules say.
struct RoleCase {
    const char *name;
    const char *role;
    QJsonObject permissions;
    // Expected statuses: list for both listing and reading one record, create for adding a
    // customer.
    int list;
    int create;
};

TEST_P(Rights, EachRoleGetsWhatTheRoleRulesGrant)
{
    // The record is created by Alice, the owner, so no role member created it and own-scope rules
    // cannot grant it.
    const auto someone = addCustomer(alice, "Someone else's");
    const RoleCase cases[] = {
        {"sales rep by default views but does not add", "sales_rep", {}, 200, 403},
        {"a module list replaces the defaults",
         "sales_rep",
         {{"modules", QJsonObject{{"customers", QJsonArray{"view", "add", "edit"}}}}},
         200,
         201},
        {"an empty module list removes even view",
         "sales_rep",
         {{"modules", QJsonObject{{"customers", QJsonArray{}}}}},
         403,
         403},
        {"a custom role starts with nothing", "clerk", {}, 403, 403},
        {"member views only", "member", {}, 200, 403},
        {"admin may do everything whatever the map says",
         "admin",
         {{"modules", QJsonObject{{"customers", QJsonArray{}}}}},
         200,
         201},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setRole(c.role, c.permissions);
        const auto who = join(c.role, "role");
        EXPECT_EQ(customers(who, "GET").status, c.list);
        EXPECT_EQ(customers(who, "GET", "/" + someone).status, c.list);
        EXPECT_EQ(customers(who, "POST", {}, {{"customerDisplayName", "New"}}).status, c.create);
        // Only admin may delete, and admin's delete removes the shared record, so the admin case
        // must come last and the loop stops there.
        EXPECT_EQ(customers(who, "DELETE", "/" + someone).status, std::string(c.role) == "admin" ? 200 : 403);
        if (std::string(c.role) == "admin") {
            return;
        }
    }
}

TEST_P(Rights, AnOwnScopeLimitsARoleToTheRecordsItsUserCreated)
{
    const QJsonArray all{"view", "add", "edit", "delete"};
    // With the scope "own" the clerk keeps all four actions but only over records it created; the
    // owner still sees all three.
    setRole("clerk", {{"modules", QJsonObject{{"customers", all}}}, {"scope", QJsonObject{{"customers", "own"}}}});
    const auto first = join("clerk", "first");
    const auto second = join("clerk", "second");
    const auto mine = addCustomer(first, "First's customer");
    const auto theirs = addCustomer(second, "Second's customer");
    const auto owners = addCustomer(alice, "Alice's customer");

    EXPECT_EQ(customers(first, "GET", "/" + mine).status, 200);
    for (const auto &other : {theirs, owners}) {
        EXPECT_EQ(customers(first, "GET", "/" + other).status, 403);
        EXPECT_EQ(customers(first, "PUT", "/" + other, {{"customerDisplayName", "Taken"}}).status, 403);
        EXPECT_EQ(customers(first, "DELETE", "/" + other).status, 403);
    }
    const auto list = listOf(customers(first, "GET"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toObject().value("_id").toString().toStdString(), mine);
    EXPECT_EQ(listOf(customers(alice, "GET")).size(), 3);
    EXPECT_EQ(customers(alice, "GET", "/" + theirs).data("customerDisplayName"), "Second's customer");

    // Per-action scopes win over the older per-module one: editing stays own, viewing is open.
    setRole("clerk", {{"modules", QJsonObject{{"customers", all}}},
                      {"scope", QJsonObject{{"customers", "all"}}},
                      {"scopes", QJsonObject{{"customers", QJsonObject{{"edit", "own"}}}}}});
    EXPECT_EQ(customers(first, "GET", "/" + theirs).status, 200);
    EXPECT_EQ(customers(first, "PUT", "/" + theirs, {{"customerDisplayName", "Taken"}}).status, 403);
    EXPECT_EQ(customers(first, "PUT", "/" + mine, {{"customerDisplayName", "Renamed"}}).status, 200);
    // Delete has no per-action scope, so it falls back to the per-module "all" and deleting the
    // other clerk's record succeeds.
    EXPECT_EQ(customers(first, "DELETE", "/" + theirs).status, 200);
}

TEST_P(Rights, SearchStaysInsideTheOrganizationAndTheUsersRights)
{
    const auto bob = server->signUpAndIn("bob");
    const auto bobsOrg = server->createOrganization(bob, "Bob's Trading");
    callIn(bob, bobsOrg, "POST", "/api/customers", {{"customerDisplayName", "Gulf Moon"}});
    addCustomer(alice, "Gulf Star");
    addCustomer(alice, "Desert 100% Trading");
    setRole("clerk", {});
    const auto clerk = join("clerk", "gulfclerk");

    // "gulf" finds Alice's customer and the clerk whose name contains it, but not Bob's "Gulf
    // Moon" in the other organization.
    EXPECT_EQ(titles(alice, "gulf", org), (std::vector<std::string>{"customer:Gulf Star", "member:" + clerk.userId}));
    EXPECT_EQ(titles(alice, "g", org), std::vector<std::string>{});
    // "0%25" arrives as "0%", which matches "100%" literally; "%25%25" arrives as "%%", which must
    // match nothing rather than act as a wildcard.
    EXPECT_EQ(titles(alice, "0%25", org), std::vector<std::string>{"customer:Desert 100% Trading"});
    EXPECT_EQ(titles(alice, "%25%25", org), std::vector<std::string>{}) << "wildcards are searched for as they are";
    // The clerk with no module rights sees no customers, only the member entry; Bob asking inside
    // Alice's organization is refused outright.
    EXPECT_EQ(titles(clerk, "gulf", org), std::vector<std::string>{"member:" + clerk.userId});
    EXPECT_EQ(titles(bob, "gulf", bobsOrg), std::vector<std::string>{"customer:Gulf Moon"});
    EXPECT_EQ(callIn(bob, org, "GET", "/api/search?q=gulf").status, 403);

    setRole("clerk", {{"modules", QJsonObject{{"customers", QJsonArray{"view", "add"}}}},
                      {"scope", QJsonObject{{"customers", "own"}}}});
    addCustomer(clerk, "Gulf Pearl");
    // With view granted under the scope "own", the clerk finds the customer it made but still not
    // Alice's "Gulf Star".
    EXPECT_EQ(titles(clerk, "gulf", org), (std::vector<std::string>{"customer:Gulf Pearl", "member:" + clerk.userId}));
}

INSTANTIATE_TEST_SUITE_P(Backends, Rights, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
