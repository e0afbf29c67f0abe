/*
 * Checks the cross-record search endpoint on both database backends. Each test creates customers,
 * items and invoices through the books fixture, queries /api/search?q=, and inspects each result's
 * type, id, title and subtitle. Results are grouped by their type field, into a set or a map keyed
 * by type, so a test sees which kinds of record answered a query and can open each by its id.
 */
#include "support/BooksFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>
#include <map>

namespace {

using namespace tamarel::test;

// Ctrl+K looks through customers, invoices and items alike.
class SearchKinds : public BooksFixture {
protected:
    // Collects the distinct type of every result; duplicates of one type collapse, so the set
    // tells which kinds matched, not how many records did.
    std::set<std::string> typesFound(const std::string &query)
    {
        std::set<std::string> types;
        for (const auto &result : in("GET", "/api/search?q=" + query).json.value("results").toArray())
            types.insert(result.toObject().value("type").toString().toStdString());
        return types;
    }
};

TEST_P(SearchKinds, AnInvoiceIsFoundByItsNumberAndAnItemByItsNameOrCode)
{
    addCustomer({{"customerDisplayName", "Cable Traders"}});
    addItem("Cable Tray", 5);
    const auto invoice = createInvoice({productLine("1", "100", "0", "fixed", 5)}, "unpaid");
    const auto number = dataOf(invoice).value("invoiceNumber").toString().toStdString();
    ASSERT_FALSE(number.empty()) << invoice.body;

    // cable matches both the customer's and the item's name, while sku-cable must find the item
    // alone.
    EXPECT_EQ(typesFound("cable"), (std::set<std::string>{"customer", "item"}));
    EXPECT_EQ(typesFound("sku-cable"), (std::set<std::string>{"item"}));
    // Searching by the invoice number must give exactly one result, whose title is that number and
    // whose id is the invoice's _id.
    const auto found = in("GET", "/api/search?q=" + number).json.value("results").toArray();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toObject().value("type").toString(), "invoice");
    EXPECT_EQ(found[0].toObject().value("title").toString().toStdString(), number);
    EXPECT_EQ(found[0].toObject().value("id").toString().toStdString(), invoice.data("_id"));
}

// An invoice is found by the name it is billed to, which its line of results shows; the
// typed text stays literal inside the bill-to block as anywhere else.
TEST_P(SearchKinds, AnInvoiceIsFoundByTheNameItIsBilledTo)
{
    const auto customer = addCustomer({{"customerDisplayName", "Noura Al Hashimi"}});
    const auto billed = createInvoice({productLine("1", "100", "0", "fixed", 5)}, "unpaid",
                                      {{"customerId", QString::fromStdString(customer)}});
    const auto walkIn = createInvoice({productLine("1", "50", "0", "fixed", 5)}, "unpaid",
                                      {{"billTo", QJsonObject{{"name", "Walk-in 100%_off"}}}});
    ASSERT_EQ(billed.status, 201) << billed.body;
    ASSERT_EQ(walkIn.status, 201) << walkIn.body;

    // Keyed by type, so the size of 2 below means one customer and one invoice answered hashimi; a
    // second result of either type would overwrite the first.
    std::map<std::string, QJsonObject> found;
    for (const auto &result : in("GET", "/api/search?q=hashimi").json.value("results").toArray())
        found[result.toObject().value("type").toString().toStdString()] = result.toObject();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found["invoice"].value("id").toString().toStdString(), billed.data("_id"));
    EXPECT_TRUE(found["invoice"].value("subtitle").toString().startsWith("Noura Al Hashimi · unpaid"))
        << found["invoice"].value("subtitle").toString().toStdString();

    // %25 is the URL encoding of %, so the text searched is 100%_off; the next query, 100%_of_,
    // would also find the walk-in invoice if % or _ acted as wildcards, and it must find nothing.
    const auto literal = in("GET", "/api/search?q=100%25_off").json.value("results").toArray();
    ASSERT_EQ(literal.size(), 1);
    EXPECT_EQ(literal[0].toObject().value("id").toString().toStdString(), walkIn.data("_id"));
    EXPECT_TRUE(in("GET", "/api/search?q=100%25_of_").json.value("results").toArray().isEmpty());
}

// The client opens a found record by the id the search gives: it must be the
// one the record's own read answers to.
TEST_P(SearchKinds, AFoundCustomerAndItemOpenByTheirIds)
{
    const auto customer = addCustomer({{"customerDisplayName", "Khalid Rahman"}});
    const auto item = addItem("Torque Wrench", 4);
    std::map<std::string, std::string> found;
    // Results of both queries land in one map by type, keeping the last id seen for each kind.
    for (const auto &query : {"khalid", "torque"}) {
        for (const auto &result : in("GET", std::string("/api/search?q=") + query).json.value("results").toArray())
            found[result.toObject().value("type").toString().toStdString()] =
                result.toObject().value("id").toString().toStdString();
    }
    EXPECT_EQ(found["customer"], customer);
    EXPECT_EQ(found["item"], item);
    EXPECT_EQ(dataOf(in("GET", "/api/customers/" + found["customer"])).value("customerDisplayName").toString(),
              "Khalid Rahman");
    // The id search gave the item opens /api/stocks/, and that read carries the quantity of 4 the
    // item was created with.
    const auto read = dataOf(in("GET", "/api/stocks/" + found["item"]));
    EXPECT_EQ(read.value("name").toString(), "Torque Wrench");
    EXPECT_EQ(read.value("quantity").toDouble(), 4) << "the item opens with its stock";
}

// Every test runs once on SQLite and once on Postgres, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, SearchKinds, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
