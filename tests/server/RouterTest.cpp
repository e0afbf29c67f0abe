/*
 * Table-driven checks of the HTTP router. One shared router holds six GET patterns plus a POST and
 * a PUT, and each RouteCase sends a method and raw path through match(), then compares the
 * outcome, the answering pattern and the captured parameters. Two separate tests cover what add()
 * refuses, and how bodyLimit() takes the body size limit from the matched route.
 */
#include "server/net/Router.h"
#include "server/net/Reply.h"

#include <gtest/gtest.h>

namespace {

using tamarel::server::net::HttpResponse;
using tamarel::server::net::Route;
using tamarel::server::net::RouteMatch;
using tamarel::server::net::Router;
using Outcome = RouteMatch::Outcome;

// One row of the table; pattern and params are compared only when the outcome is Found, so the
// other rows leave them empty.
struct RouteCase {
    const char *method;
    const char *path;
    Outcome outcome;
    const char *pattern; // the route that must answer
    const char *params;  // "name=value;..." of the match
};

class RouterTable : public testing::TestWithParam<RouteCase> {
protected:
    // A function-local static fills the table on first use, so every parameterized case matches
    // against the same router, and C++ runs that initializer only once.
    static Router &router()
    {
        static Router table;
        static const bool filled = [] {
            for (const char *pattern :
                 {"/api/organizations", "/api/organizations/:id", "/api/organizations/:id/members/:userId/role",
                  "/api/invitations/accept", "/api/invitations/:token", "/api/approvals"}) {
                // Every pattern is declared for GET with a handler that returns an empty response,
                // since only matching is under test.
                table.add(Route{"GET", pattern, [](auto &) { return HttpResponse{}; }});
            }
            table.add(Route{"POST", "/api/invitations/accept", [](auto &) { return HttpResponse{}; }});
            // Same shape as the GET role route but with :orgId where GET has :id, so the two role
            // cases below see different parameter names at one position.
            table.add(
                Route{"PUT", "/api/organizations/:orgId/members/:userId/role", [](auto &) { return HttpResponse{}; }});
            return true;
        }();
        EXPECT_TRUE(filled);
        return table;
    }
};

TEST_P(RouterTable, MatchesThePatternItShould)
{
    const auto &c = GetParam();
    const auto match = router().match(c.method, c.path);
    ASSERT_EQ(match.outcome, c.outcome) << c.method << " " << c.path;
    if (c.outcome != Outcome::Found) {
        return;
    }
    EXPECT_EQ(match.route->pattern, c.pattern);
    // Parameters are flattened to name=value; pairs in the order match.params yields them, e.g.
    // orgId=o1;userId=u2; for the PUT role route.
    std::string params;
    for (const auto &[name, value] : match.params) {
        params += name + "=" + value + ";";
    }
    EXPECT_EQ(params, c.params);
}

// NoMethod means the path fits a pattern that lacks the method (DELETE on /api/organizations/o1).
// NoPath means no pattern fits, including an empty segment or a different letter case. BadPath
// covers a missing leading slash or a percent escape that is not two hex digits (%zz, %4).
INSTANTIATE_TEST_SUITE_P(
    Paths, RouterTable,
    testing::Values(RouteCase{"GET", "/api/organizations", Outcome::Found, "/api/organizations", ""},
                    // The client writes some list paths with a trailing slash.
                    RouteCase{"GET", "/api/approvals/", Outcome::Found, "/api/approvals", ""},
                    RouteCase{"GET", "/api/organizations/o1", Outcome::Found, "/api/organizations/:id", "id=o1;"},
                    // A literal segment wins over a parameter in the same place, for every method it has.
                    RouteCase{"GET", "/api/invitations/accept", Outcome::Found, "/api/invitations/accept", ""},
                    RouteCase{"GET", "/api/invitations/t0k", Outcome::Found, "/api/invitations/:token", "token=t0k;"},
                    // Segments are decoded after splitting: an encoded slash stays inside the id.
                    RouteCase{"GET", "/api/organizations/a%2Fb", Outcome::Found, "/api/organizations/:id", "id=a/b;"},
                    // Parameter names belong to the route, not to the tree.
                    RouteCase{"PUT", "/api/organizations/o1/members/u2/role", Outcome::Found,
                              "/api/organizations/:orgId/members/:userId/role", "orgId=o1;userId=u2;"},
                    RouteCase{"GET", "/api/organizations/o1/members/u2/role", Outcome::Found,
                              "/api/organizations/:id/members/:userId/role", "id=o1;userId=u2;"},
                    RouteCase{"DELETE", "/api/organizations/o1", Outcome::NoMethod, "", ""},
                    RouteCase{"POST", "/api/invitations/t0k", Outcome::NoMethod, "", ""},
                    RouteCase{"GET", "/api/organizations/o1/members", Outcome::NoPath, "", ""},
                    RouteCase{"GET", "/api/organizations//members/u2/role", Outcome::NoPath, "", ""},
                    RouteCase{"GET", "/api/Organizations", Outcome::NoPath, "", ""},
                    RouteCase{"GET", "api/organizations", Outcome::BadPath, "", ""},
                    RouteCase{"GET", "/api/organizations/%zz", Outcome::BadPath, "", ""},
                    RouteCase{"GET", "/api/organizations/%4", Outcome::BadPath, "", ""}));

TEST(RouterDeclarations, ARouteDeclaredTwiceIsRefused)
{
    Router router;
    router.add(Route{"GET", "/api/x/:id", [](auto &) { return HttpResponse{}; }});
    // A second GET whose parameter is merely renamed is taken as the same route and add() throws
    // std::invalid_argument; another method on the same pattern is accepted.
    EXPECT_THROW(router.add(Route{"GET", "/api/x/:other", [](auto &) { return HttpResponse{}; }}),
                 std::invalid_argument);
    EXPECT_NO_THROW(router.add(Route{"DELETE", "/api/x/:id", [](auto &) { return HttpResponse{}; }}));
}

TEST(RouterDeclarations, BodyLimitIsThatOfTheMatchedRoute)
{
    Router router;
    Route upload{"POST", "/api/files", [](auto &) { return HttpResponse{}; }};
    // 20 * 1024 * 1024 is 20971520 bytes.
    upload.bodyLimit = 20 * 1024 * 1024;
    router.add(upload);
    EXPECT_EQ(router.bodyLimit("POST", "/api/files"), 20u * 1024 * 1024);
    // A path matching no route falls back to kDefaultBodyLimit.
    EXPECT_EQ(router.bodyLimit("POST", "/api/other"), tamarel::server::net::kDefaultBodyLimit);
}

} // namespace
