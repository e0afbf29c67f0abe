/*
 * Tests the client's route table and its sign-in guard. resolveRoute is checked against a table of
 * locations, where matching ignores case, literal segments win over parameters, parameters and
 * query values are percent-decoded, and unmatched or over-long paths resolve to nothing. Further
 * cases check that patterns are unique, which locations share the signed-in frame, and page
 * titles. Two cases run end to end against a live server through FrameWorld, each with its own
 * SignedInClient.
 */
#include "FrameWorld.h"
#include "SignedInClient.h"

#include "app/Routes.h"
#include "app/navbar/PageTitles.h"
#include "core/notify/Notifier.h"

#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::app;

namespace {

// Each row gives a location and what it should resolve to. A null pattern means no route may
// match. queryKey and queryValue, when set, check one decoded query value.
struct MatchCase {
    const char *location;
    const char *pattern; // nullptr: unknown path
    const char *param;   // expected ":id" or ":token", when any
    const char *queryKey;
    const char *queryValue;
};

class RouteMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(RouteMatching, PicksTheRouteCaseInsensitivelyWithLiteralsBeforeParameters)
{
    const MatchCase c = GetParam();
    const auto resolved = resolveRoute(QString::fromUtf8(c.location));
    if (!c.pattern) {
        EXPECT_FALSE(resolved.has_value());
        return;
    }
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->route->pattern, QString::fromUtf8(c.pattern));
    const auto &params = resolved->match.params;
    // Only the first parameter value is compared, which is enough because every pattern in the
    // table has at most one parameter. When there are no parameters, the empty string stands for
    // the expected "no parameter".
    EXPECT_EQ(params.isEmpty() ? QString() : params.begin().value(), QString::fromUtf8(c.param ? c.param : ""));
    if (c.queryKey) {
        EXPECT_EQ(resolved->match.queryValue(QString::fromUtf8(c.queryKey)), QString::fromUtf8(c.queryValue));
    }
}

// "/Sales/Quotes/new" picks the literal route over ":id". "L%2001" decodes to "L 01" and "a%2Fb"
// to "a/b". A trailing slash is dropped. "/Sales/Quotes/1/2" has one segment more than any quotes
// pattern, so it matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteMatching,
    testing::Values(MatchCase{"/Sales/Quotes/new", "/Sales/Quotes/new", nullptr, nullptr, nullptr},
                    MatchCase{"/sales/quotes/NEW", "/Sales/Quotes/new", nullptr, nullptr, nullptr},
                    MatchCase{"/Sales/Quotes/q-17", "/Sales/Quotes/:id", "q-17", nullptr, nullptr},
                    MatchCase{"/Sales/Quotes/q-17/print", "/Sales/Quotes/:id/print", "q-17", nullptr, nullptr},
                    MatchCase{"/sales/customers/edit/5", "/Sales/Customers/edit/:id", "5", nullptr, nullptr},
                    MatchCase{"/HR/Payroll/Schedules", "/HR/Payroll/Schedules", nullptr, nullptr, nullptr},
                    MatchCase{"/HR/Payroll/run-3", "/HR/Payroll/:id", "run-3", nullptr, nullptr},
                    MatchCase{"/HR/Letters/new", "/HR/Letters/new", nullptr, nullptr, nullptr},
                    MatchCase{"/Letters/L%2001/edit", "/Letters/:id/edit", "L 01", nullptr, nullptr},
                    MatchCase{"/organizations/org-1/settings", "/organizations/:id/settings", "org-1", nullptr,
                              nullptr},
                    MatchCase{"/Approvals?id=ap-9", "/Approvals", nullptr, "id", "ap-9"},
                    MatchCase{"/invitations/accept?token=a%2Fb", "/invitations/accept", nullptr, "token", "a/b"},
                    MatchCase{"/invoice/public/tok", "/invoice/public/:token", "tok", nullptr, nullptr},
                    MatchCase{"/Home/", "/Home", nullptr, nullptr, nullptr},
                    MatchCase{"/Sales/Nope", nullptr, nullptr, nullptr, nullptr},
                    MatchCase{"/Sales/Quotes/1/2", nullptr, nullptr, nullptr, nullptr}));

// Patterns are compared in lower case because matching ignores case, so two patterns that differ
// only in case would clash.
TEST(RouteTable, EveryPatternIsListedOnce)
{
    QSet<QString> seen;
    for (const Route &route : routes()) {
        EXPECT_FALSE(seen.contains(route.pattern.toLower())) << qPrintable(route.pattern);
        seen.insert(route.pattern.toLower());
    }
}

// Signed-in pages, even with a query, and unknown paths share one frame key. Organization creation
// has its own frame, and so do "/" and "/Signup", which differ from each other. contentKeyOf is
// empty for those standalone pages; otherwise it is the lower-cased path without its query, so
// "/HOME?tab=1" gives "/home".
TEST(RouteTable, SignedInAndUnknownPathsShareTheLayoutOthersStandAlone)
{
    EXPECT_EQ(frameKeyOf(QStringLiteral("/Home")), frameKeyOf(QStringLiteral("/sales/invoices?x=1")));
    EXPECT_EQ(frameKeyOf(QStringLiteral("/Home")), frameKeyOf(QStringLiteral("/No/Such/Page")));
    EXPECT_NE(frameKeyOf(QStringLiteral("/organizations/create")), frameKeyOf(QStringLiteral("/Home")));
    EXPECT_NE(frameKeyOf(QStringLiteral("/")), frameKeyOf(QStringLiteral("/Signup")));
    EXPECT_TRUE(contentKeyOf(QStringLiteral("/")).isEmpty());
    EXPECT_TRUE(contentKeyOf(QStringLiteral("/organizations/create")).isEmpty());
    EXPECT_EQ(contentKeyOf(QStringLiteral("/HOME?tab=1")), QStringLiteral("/home"));
}

struct TitleCase {
    const char *location;
    const char *title;
    const char *parent;
};

class PageTitles : public testing::TestWithParam<TitleCase> {};

// Titles come from an exact match first, then the first matching prefix, and otherwise Dashboard
// with no parent. "/HR/Payroll" and "/organizations/create" fall through to Dashboard. The query
// in "/Sales/Createinvoices?from=dn" does not stop the exact match.
TEST_P(PageTitles, ExactThenFirstPrefixThenDashboard)
{
    const TitleCase c = GetParam();
    const PageTitle page = pageTitleOf(QString::fromUtf8(c.location));
    EXPECT_EQ(page.title, QString::fromUtf8(c.title));
    EXPECT_EQ(page.parent, QString::fromUtf8(c.parent));
}

INSTANTIATE_TEST_SUITE_P(Table, PageTitles,
                         testing::Values(TitleCase{"/Sales/Customers/edit/5", "Customers", "Sales"},
                                         TitleCase{"/HR/Payroll", "Dashboard", ""},
                                         TitleCase{"/Sales/Createinvoices?from=dn", "New Invoice", "Sales"},
                                         TitleCase{"/Purchase/GRN/new", "GRN", "Purchases"},
                                         TitleCase{"/Reports/sales-by-emirate", "Sales Report", "Reports"},
                                         TitleCase{"/Inventory/batch-expiry", "Batch & Expiry", "Inventory"},
                                         TitleCase{"/Home", "Dashboard", ""},
                                         TitleCase{"/organizations/64f1a2/settings?tab=members", "Settings", ""},
                                         TitleCase{"/profile", "Profile", ""},
                                         TitleCase{"/organizations/create", "Dashboard", ""}));

// All cases share one FrameWorld with its live server, and each case gets its own client. SetUp
// fails the case if the server's URL is invalid. It then dismisses every toast left over from
// earlier cases, so that a notice count below counts only this case's notices.
class SignInGuard : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_world.live.url().isValid()) << "tamarel-server did not start";
        while (!tamarel::core::notify().toasts().isEmpty())
            tamarel::core::notify().dismiss(tamarel::core::notify().toasts().first().id);
    }

    // m_world is declared before m_client, which reads its URL during initialisation.
    FrameWorld &m_world = FrameWorld::get();
    SignedInClient m_client{m_world.live.url()};
};

TEST_F(SignInGuard, SignedOutUsersAreSentToSignInWithTheEntryReplaced)
{
    m_client.window.reload(QStringLiteral("/Sales/Invoices"));
    // The guard replaces the history entry, so Back finds no earlier entry and stays at "/". A
    // plain signed-out visit shows no toast.
    QTRY_COMPARE(m_client.window.currentPath(), QStringLiteral("/"));
    m_client.window.back();
    EXPECT_EQ(m_client.window.currentPath(), QStringLiteral("/")); // no entry left behind
    EXPECT_EQ(m_client.layout(), nullptr);
    EXPECT_TRUE(tamarel::core::notify().toasts().isEmpty());
}

TEST_F(SignInGuard, AnExpiredTokenEndsTheSessionWithOneNotice)
{
    // The service signs tokens that last; the session's end is read from the token itself.
    const QJsonObject &amira = m_world.amira;
    const QString orgId = amira.value(u"organizations").toArray().first().toObject().value(u"_id").toString();
    m_client.signIn(amira);
    ASSERT_TRUE(m_client.permissions.cached(orgId).has_value());
    // Swaps in a token from tokenExpiringAt(1000) and keeps the same user and organizations, so
    // only the token's expiry changes before the next load.
    m_client.auth.setAuth(SignedInClient::tokenExpiringAt(1000), m_client.auth.user(), amira.value(u"organizations"));
    m_client.window.reload(QStringLiteral("/organizations/create"));
    QTRY_COMPARE(m_client.window.currentPath(), QStringLiteral("/"));
    // Expiry clears the authentication, the token and the permissions cached for the organization.
    EXPECT_FALSE(m_client.auth.isAuthenticated());
    EXPECT_TRUE(m_client.auth.token().isEmpty());
    EXPECT_FALSE(m_client.permissions.cached(orgId).has_value());
    m_client.window.navigate(QStringLiteral("/Home")); // signed out now: sent back without a second notice
    QTRY_COMPARE(m_client.window.currentPath(), QStringLiteral("/"));
    // Exactly one notice is left after both redirects.
    ASSERT_EQ(tamarel::core::notify().toasts().size(), 1);
    EXPECT_EQ(tamarel::core::notify().toasts().first().message,
              QStringLiteral("Your session has expired. Please log in again."));
}

} // namespace
