/*
 * Checks, on both the SQLite and the Postgres backend, that invoice, stock and customer records
 * stay inside the organization that owns them. The first test has a second user, bob, build a
 * customer, an item and an issued invoice in his own organization. It then tries every route on
 * those ids from the fixture's own organization and from bob's organization as a non-member, and
 * finally compares bob's records with a snapshot taken before. The second test gives a role an own
 * scope on invoices and checks that a member holding it lists, reads and changes only the invoices
 * that member created, while the owner still lists all.
 */
#include "support/BooksFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;

// Who reaches which books: another organization's records never, and a role
// limited to its own records only the invoices its user created.
class InvoiceAccess : public BooksFixture {};

TEST_P(InvoiceAccess, AnotherOrganizationsIdsReachNothing)
{
    const auto bob = server->signUpAndIn("bob");
    const auto bobsOrg = server->createOrganization(bob, "Bob's Trading");
    // Binds bob's session and organization so each call below acts as him; the body defaults to an
    // empty object for reads.
    const auto asBob = [&](const std::string &method, const std::string &target, const QJsonObject &body = {}) {
        return callIn(bob, bobsOrg, method, target, body);
    };
    const auto customer = asBob("POST", "/api/customers/addcustomers", {{"customerDisplayName", "Bob's customer"}});
    const auto item = asBob("POST", "/api/stocks/additem", {{"name", "Bob's cable"}, {"quantity", "5"}});
    // Every route below is built from this invoice's id, so the assertion stops the test here if
    // the create was refused.
    const auto invoice = asBob("POST", "/api/invoices",
                               {{"status", "unpaid"},
                                {"customerId", QString::fromStdString(customer.data("_id"))},
                                {"lineItems", QJsonArray{productLine("1", "10", "0", "fixed", 5, item.data("_id"))}}});
    ASSERT_EQ(invoice.status, 201) << invoice.body;
    // Snapshot of bob's invoice and stock list, compared at the end so that any write route below
    // that got through would show up as a change.
    const auto before =
        asBob("GET", "/api/invoices/" + invoice.data("_id")).body + asBob("GET", "/api/stocks/getitem").body;

    const auto inv = "/api/invoices/" + invoice.data("_id");
    const auto stock = "/api/stocks/" + item.data("_id");
    const std::vector<std::pair<std::string, std::string>> routes{
        {"GET", inv},
        {"PUT", inv},
        {"PATCH", inv + "/status"},
        {"PATCH", inv + "/void"},
        {"POST", inv + "/finalize"},
        {"POST", inv + "/send"},
        {"POST", inv + "/send-reminder"},
        {"POST", inv + "/public-link"},
        {"DELETE", inv + "/public-link"},
        {"GET", stock},
        {"PUT", stock},
        {"DELETE", stock},
        {"GET", stock + "/availability"},
        {"GET", "/api/customers/" + customer.data("_id") + "/credit-status"},
    };
    const QJsonObject body{{"status", "unpaid"}, {"toEmail", "mallory@example.com"}, {"name", "Taken"}};
    for (const auto &[method, target] : routes) {
        SCOPED_TRACE(method + " " + target);
        EXPECT_EQ(in(method, target, body).status, 404) << "Alice's own organization holds no such record";
        EXPECT_EQ(callIn(alice, bobsOrg, method, target, body).status, 403) << "Alice is no member of Bob's";
    }
    // Creating in the fixture's own books while naming bob's customer, or putting bob's item on a
    // line, is refused as invalid input (422) rather than found.
    const auto naming = createInvoice({productLine("1", "10", "0", "fixed", 5, item.data("_id"))}, "unpaid",
                                      {{"customerId", QString::fromStdString(customer.data("_id"))}});
    EXPECT_EQ(naming.status, 422) << "Bob's customer is not Alice's to invoice";
    EXPECT_EQ(createInvoice({productLine("1", "10", "0", "fixed", 5, item.data("_id"))}, "unpaid").status, 422)
        << "nor is Bob's stock Alice's to sell";
    // None of the fixture organization's lists may carry bob's invoice number anywhere in its
    // body.
    for (const auto *list : {"/api/invoices", "/api/stocks/getitem", "/api/journal-entries", "/api/exchange-rates"}) {
        EXPECT_EQ(in("GET", list).body.find(invoice.data("invoiceNumber")), std::string::npos) << list;
    }
    EXPECT_EQ(asBob("GET", "/api/invoices/" + invoice.data("_id")).body + asBob("GET", "/api/stocks/getitem").body,
              before);
}

TEST_P(InvoiceAccess, AnOwnScopeLimitsARoleToItsOwnInvoices)
{
    // The role may view, add and edit invoices, and its own scope narrows those rights to invoices
    // its holder created.
    setRole("clerk", {{"modules", QJsonObject{{"invoices", QJsonArray{"view", "add", "edit"}}}},
                      {"scope", QJsonObject{{"invoices", "own"}}}});
    const auto clerk = join("clerk", "clerk");
    const QJsonObject draft{{"lineItems", QJsonArray{productLine("1", "10", "0", "fixed", 5)}}};
    const auto mine = callIn(clerk, "POST", "/api/invoices", draft);
    ASSERT_EQ(mine.status, 201) << mine.body;
    const auto alices = createInvoice({productLine("1", "20", "0", "fixed", 5)});

    // The clerk's list holds one invoice, the clerk's own, though the organization now has two.
    const auto listed = dataOf(callIn(clerk, "GET", "/api/invoices")).value("invoices").toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toObject().value("_id").toString().toStdString(), mine.data("_id"));
    const auto theirs = "/api/invoices/" + alices.data("_id");
    EXPECT_EQ(callIn(clerk, "GET", theirs).status, 403);
    EXPECT_EQ(callIn(clerk, "PATCH", theirs + "/status", {{"status", "unpaid"}}).status, 403);
    EXPECT_EQ(callIn(clerk, "PATCH", theirs + "/void").status, 403);
    // The refused status change left the other invoice a draft.
    EXPECT_EQ(in("GET", theirs).data("status"), "draft");
    // The same change on the clerk's own draft succeeds, so the 403s above come from the scope and
    // not from the action itself.
    EXPECT_EQ(callIn(clerk, "PATCH", "/api/invoices/" + mine.data("_id") + "/status", {{"status", "unpaid"}}).status,
              200);
    EXPECT_EQ(dataOf(in("GET", "/api/invoices")).value("invoices").toArray().size(), 2) << "the owner sees all";
}

// Each test runs once per backend, named by backendName so a failure shows which store it came
// from.
INSTANTIATE_TEST_SUITE_P(Backends, InvoiceAccess, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
