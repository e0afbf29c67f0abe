/*
 * Drives the customers resource over HTTP on both SQLite and PostgreSQL, the suite being
 * instantiated once per backend. The tests cover fields the server stamps over whatever the body
 * sends, version checks on save, numbering under concurrent creates, list order with limit and
 * field filters, deletion, isolation between organizations, and realtime notices with socket
 * sign-in. Every request goes through call, which falls back to Alice and the fixture's
 * organization, so a test names an account or organization only when acting as someone else.
 */
#include "support/OrganizationFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using namespace tamarel::test;

// The resource engine through a declared kind, customers, on both databases.
class Resources : public OrganizationFixture {
protected:
    Reply call(const std::string &method, const std::string &target, const QJsonObject &body = {},
               const Account *as = nullptr, const std::string &orgId = {})
    {
        // A null account means Alice and an empty organization id means the fixture's org; both
        // then go to callIn as the request's identity and organization.
        return callIn(as ? *as : alice, orgId.empty() ? org : orgId, method, target, body);
    }
    Reply create(const QJsonObject &body, const Account *as = nullptr, const std::string &orgId = {})
    {
        return call("POST", "/api/customers", body, as, orgId);
    }
};

TEST_P(Resources, CreateStampsIdentityOwnerAndNumberWhateverTheBodySays)
{
    // The preview is read before creating: the created code must equal it, so previewing alone
    // takes no number, and the later preview must differ, so creating does.
    const auto preview = call("GET", "/api/org/numbering/preview?key=customer");
    ASSERT_EQ(preview.status, 200) << preview.body;
    // Each extra field tries to set a value the server owns; all are overwritten: creator is
    // Alice, code comes from numbering, version starts at 1, the id is new, and "id" mirrors
    // "_id".
    const auto reply = create({{"customerDisplayName", "Gulf Star Trading"},
                               {"_id", "forged"},
                               {"createdBy", "mallory"},
                               {"customerCode", "X-1"},
                               {"version", 99}});
    ASSERT_EQ(reply.status, 201) << reply.body;
    EXPECT_EQ(reply.data("createdBy"), alice.userId);
    EXPECT_EQ(reply.data("customerCode"), preview.data("number"));
    EXPECT_NE(reply.data("_id"), "forged");
    EXPECT_EQ(reply.data("id"), reply.data("_id"));
    EXPECT_EQ(reply.json.value("data").toObject().value("version").toInt(), 1);
    EXPECT_NE(call("GET", "/api/org/numbering/preview?key=customer").data("number"), preview.data("number"));
    const auto stored = call("GET", "/api/customers/" + reply.data("_id"));
    EXPECT_EQ(stored.data("customerDisplayName"), "Gulf Star Trading");
}

TEST_P(Resources, AStaleSaveIsAConflictAndChangesNothing)
{
    const auto id = create({{"customerDisplayName", "Before"}}).data("_id");
    // A save naming version 1 moves the record to 2; the next save still naming 1 is stale, gets
    // 409, and leaves the name as "First".
    const auto first = call("PUT", "/api/customers/" + id, {{"customerDisplayName", "First"}, {"version", 1}});
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.json.value("data").toObject().value("version").toInt(), 2);
    const auto stale = call("PUT", "/api/customers/" + id, {{"customerDisplayName", "Second"}, {"version", 1}});
    EXPECT_EQ(stale.status, 409);
    EXPECT_EQ(call("GET", "/api/customers/" + id).data("customerDisplayName"), "First");
    // Version sent as the string "2" instead of a number is refused with 400 rather than treated
    // as current.
    EXPECT_EQ(call("PUT", "/api/customers/" + id, {{"version", "2"}}).status, 400);
}

TEST_P(Resources, ConcurrentCreatesNeverShareANumber)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 10;
    // Each thread appends only to its own vector, so the 4 × 10 creates need no lock; the set
    // afterwards must hold 40 distinct, non-empty codes.
    std::vector<std::vector<std::string>> numbers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                numbers[t].push_back(create({{"customerDisplayName", "Customer"}}).data("customerCode"));
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    std::set<std::string> distinct;
    for (const auto &list : numbers) {
        for (const auto &number : list) {
            EXPECT_FALSE(number.empty());
            distinct.insert(number);
        }
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST_P(Resources, ListsAreNewestFirstWithLimitAndFieldFilters)
{
    for (const auto *city : {"Dubai", "Sharjah", "Dubai"}) {
        ASSERT_EQ(create({{"customerDisplayName", city}, {"city", city}}).status, 201);
        // The test clock moves 1000 between creates so the three records differ in creation time
        // and their order is fixed.
        server->clock().advance(1000);
    }
    const auto limited = call("GET", "/api/customers?limit=2");
    ASSERT_EQ(limited.status, 200);
    const auto rows = limited.json.value("data").toArray();
    ASSERT_EQ(rows.size(), 2);
    // With limit 2 only the two newest come back; codes grow with each create, so the newest first
    // means the first row's code compares greater.
    EXPECT_GT(rows[0].toObject().value("customerCode").toString(), rows[1].toObject().value("customerCode").toString());
    // The field filter keeps the two Dubai records out of three; a non-numeric limit is a 400, not
    // an ignored parameter.
    EXPECT_EQ(call("GET", "/api/customers/getcustomers?city=Dubai").json.value("data").toArray().size(), 2);
    EXPECT_EQ(call("GET", "/api/customers?limit=none").status, 400);
}

TEST_P(Resources, DeleteRemovesOnce)
{
    const auto id = create({{"customerDisplayName", "Gone"}}).data("_id");
    EXPECT_EQ(call("DELETE", "/api/customers/" + id).status, 200);
    // After deletion the record reads as 404, and a second delete is 404 too rather than a
    // repeated success.
    EXPECT_EQ(call("GET", "/api/customers/" + id).status, 404);
    EXPECT_EQ(call("DELETE", "/api/customers/" + id).status, 404);
}

TEST_P(Resources, AnotherOrganizationsRecordsAreOutOfReach)
{
    const auto bob = server->signUpAndIn("bob");
    const auto bobsOrg = server->createOrganization(bob, "Bob's Trading");
    const auto bobsId = create({{"customerDisplayName", "Bob's customer"}}, &bob, bobsOrg).data("_id");

    // Naming Bob's organization: Alice is no member of it.
    EXPECT_EQ(call("GET", "/api/customers", {}, &alice, bobsOrg).status, 403);
    EXPECT_EQ(call("GET", "/api/customers/" + bobsId, {}, &alice, bobsOrg).status, 403);
    // Naming her own organization, Bob's record simply is not there.
    EXPECT_EQ(call("GET", "/api/customers/" + bobsId).status, 404);
    // Writes fail the same way as reads: under her own organization Bob's id is simply not found,
    // and her list stays empty.
    EXPECT_EQ(call("PUT", "/api/customers/" + bobsId, {{"customerDisplayName", "Taken"}}).status, 404);
    EXPECT_EQ(call("DELETE", "/api/customers/" + bobsId).status, 404);
    EXPECT_TRUE(call("GET", "/api/customers").json.value("data").toArray().isEmpty());
    // Bob still reads his record under his own organization, so none of Alice's attempts changed
    // or removed it.
    EXPECT_EQ(call("GET", "/api/customers/" + bobsId, {}, &bob, bobsOrg).data("customerDisplayName"), "Bob's customer");
    // Without an organization at all.
    EXPECT_EQ(server->client().send("GET", "/api/customers", std::string(), bearer(alice.token)).status, 403);
}

TEST_P(Resources, ChangesReachOnlyTheOrganizationsMembers)
{
    const auto bob = server->signUpAndIn("bob");
    const auto bobsOrg = server->createOrganization(bob, "Bob's Trading");
    WebSocketClient alicesSocket(server->port(), alice.token);
    WebSocketClient bobsSocket(server->port(), bob.token);
    ASSERT_TRUE(alicesSocket.connected());
    ASSERT_TRUE(bobsSocket.connected());

    // Bob's change goes first: if notices crossed organizations, Alice's first message would carry
    // Bob's org id instead of hers.
    create({{"customerDisplayName", "In Bob's books"}}, &bob, bobsOrg);
    create({{"customerDisplayName", "In Alice's books"}});

    // Each socket's first message is its own organization's: the other never came.
    const auto toAlice = alicesSocket.next();
    EXPECT_EQ(toAlice.value("type").toString(), "customers_updated");
    EXPECT_EQ(toAlice.value("orgId").toString().toStdString(), org);
    const auto toBob = bobsSocket.next();
    EXPECT_EQ(toBob.value("orgId").toString().toStdString(), bobsOrg);
}

TEST_P(Resources, ASocketNeedsAValidTokenAndClosesOnSignOut)
{
    EXPECT_FALSE(WebSocketClient(server->port(), "not-a-token").connected());
    WebSocketClient socket(server->port(), alice.token);
    ASSERT_TRUE(socket.connected());
    server->client().send("POST", "/api/auth/signout", std::string(), bearer(alice.token));
    // Signing out closes the open socket, which shows as an empty next message, and the same token
    // can no longer open a new one.
    EXPECT_TRUE(socket.next().isEmpty());
    EXPECT_FALSE(WebSocketClient(server->port(), alice.token).connected());
}

INSTANTIATE_TEST_SUITE_P(Backends, Resources, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
