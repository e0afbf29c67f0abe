#include "support/BooksFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;

// Ctrl+K looks through customers, invoices and items alike.
class SearchKinds : public BooksFixture {
protected:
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

    EXPECT_EQ(typesFound("cable"), (std::set<std::string>{"customer", "item"}));
    EXPECT_EQ(typesFound("sku-cable"), (std::set<std::string>{"item"}));
    const auto found = in("GET", "/api/search?q=" + number).json.value("results").toArray();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].toObject().value("type").toString(), "invoice");
    EXPECT_EQ(found[0].toObject().value("title").toString().toStdString(), number);
    EXPECT_EQ(found[0].toObject().value("id").toString().toStdString(), invoice.data("_id"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SearchKinds, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
