/*
 * Runs the catalogue endpoints against a fresh organization from BooksFixture, once for each
 * database backend: customer import, credit status, stock items, item import, exchange rates and
 * the chart of accounts. Each test talks to the service only through the fixture's HTTP helpers
 * and checks the JSON it answers. The expected figures therefore come from the service's own
 * arithmetic on invoice totals, stock moves and rate lookups. Within a test, later calls build on
 * what earlier calls stored; tests share nothing with each other.
 */
#include "support/BooksFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;

// Customers, items and exchange rates: the master data invoices draw on.
class Catalogue : public BooksFixture {};

TEST_P(Catalogue, CustomerImportReportsEachRefusedRow)
{
    // Of these five rows the service keeps three: the first, the one with only a company name, and
    // the one carrying its own code and _id. It refuses the email-only row and the bare string.
    const QJsonArray rows{QJsonObject{{"customerDisplayName", "Al Noor"}, {"customerEmail", "a@alnoor.ae"}},
                          QJsonObject{{"customerEmail", "nobody@x.ae"}}, QJsonObject{{"companyName", "Blue Dunes LLC"}},
                          QJsonValue("not a row"),
                          QJsonObject{{"customerDisplayName", "Forged"}, {"customerCode", "X-1"}, {"_id", "mine"}}};
    const auto reply = in("POST", "/api/customers/import", {{"customers", rows}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    const auto outcome = dataOf(reply);
    EXPECT_EQ(outcome.value("imported").toInt(), 3);
    EXPECT_EQ(outcome.value("failed").toInt(), 2);
    const auto errors = outcome.value("errors").toArray();
    ASSERT_EQ(errors.size(), 2);
    // Rows are named by their line in the file, the header being line 1.
    EXPECT_EQ(errors[0].toObject().value("row").toInt(), 3);
    EXPECT_EQ(errors[1].toObject().value("row").toInt(), 5);

    const auto customers = listOf(in("GET", "/api/customers/getcustomers"));
    ASSERT_EQ(customers.size(), 3);
    std::set<QString> codes;
    // Every kept record has a non-empty display name, including the row sent with only a company
    // name, and none kept the caller's _id.
    for (const auto &customer : customers) {
        const auto record = customer.toObject();
        codes.insert(record.value("customerCode").toString());
        EXPECT_NE(record.value("_id").toString(), "mine");
        EXPECT_FALSE(record.value("customerDisplayName").toString().isEmpty());
    }
    // Three distinct codes with X-1 absent shows that a code sent in a row is replaced, not kept.
    EXPECT_EQ(codes.size(), 3u) << "each imported customer is numbered by the service";
    EXPECT_FALSE(codes.contains("X-1"));
}

TEST_P(Catalogue, CreditStatusCountsWhatIssuedInvoicesStillOwe)
{
    const auto customer = addCustomer({{"customerDisplayName", "Gulf Star"},
                                       {"trnNumber", "100000000000003"},
                                       {"credit_limit", "300"},
                                       {"credit_limit_action", "block"}});
    const QJsonObject forCustomer{{"customerId", QString::fromStdString(customer)}};
    // Only this invoice counts towards the balance: 2 × 100 plus 5% gives 210. The 500 draft and
    // the voided 90 invoice below are left out.
    const auto issued = createInvoice({productLine("2", "100", "0", "fixed", 5)}, "unpaid", forCustomer);
    // An issued invoice copies the customer's TRN into its billTo.
    EXPECT_EQ(dataOf(issued).value("billTo").toObject().value("trn").toString(), "100000000000003");
    createInvoice({productLine("1", "500", "0", "fixed", 5)}, "draft", forCustomer);
    const auto voided = createInvoice({productLine("1", "90", "0", "fixed", 5)}, "unpaid", forCustomer);
    in("PATCH", "/api/invoices/" + voided.data("_id") + "/void");

    const auto status = dataOf(in("GET", "/api/customers/" + customer + "/credit-status"));
    EXPECT_EQ(status.value("unpaidInvoices").toDouble(), 210.0);
    EXPECT_EQ(status.value("creditUsed").toDouble(), 210.0);
    EXPECT_EQ(status.value("creditLimit").toDouble(), 300.0);
    // 210 used out of a 300 limit is 70 percent utilization, still under the limit.
    EXPECT_EQ(status.value("utilization").toDouble(), 70.0);
    EXPECT_FALSE(status.value("exceeded").toBool());
    EXPECT_EQ(status.value("creditLimitAction").toString(), "block");
    // One more unpaid 100 plus 5% adds 105, so 315 is owed against 300 and exceeded turns true.
    createInvoice({productLine("1", "100", "0", "fixed", 5)}, "unpaid", forCustomer);
    EXPECT_TRUE(dataOf(in("GET", "/api/customers/" + customer + "/credit-status")).value("exceeded").toBool());

    // Another currency counts at the rate the invoice was booked at: USD 10.50 at 3.6725.
    auto inUsd = forCustomer;
    inUsd.insert("currency", "USD");
    inUsd.insert("exchangeRate", 3.6725);
    ASSERT_EQ(createInvoice({productLine("1", "10", "0", "fixed", 5)}, "unpaid", inUsd).status, 201);
    // 1 × 10 plus 5% is 10.50 USD, and 10.50 × 3.6725 = 38.56125. EXPECT_DOUBLE_EQ against 38.56
    // holds only if the service converts at the booked rate and rounds to two decimals.
    EXPECT_DOUBLE_EQ(
        dataOf(in("GET", "/api/customers/" + customer + "/credit-status")).value("unpaidInvoices").toDouble(),
        210.0 + 105.0 + 38.56);
}

TEST_P(Catalogue, StockOnHandIsTheSumOfMovesNotWhatAFormSends)
{
    // The 12.5 passed here becomes the item's opening quantity on hand.
    const auto cable = addItem("Cable", 12.5);
    const auto catalogue = listOf(in("GET", "/api/stocks/getitem"));
    ASSERT_EQ(catalogue.size(), 1);
    EXPECT_EQ(catalogue[0].toObject().value("quantity").toDouble(), 12.5);

    // The form's quantity of 999 is ignored while brand is saved: an edit cannot set stock
    // directly.
    const auto edited = in("PUT", "/api/stocks/" + cable, {{"quantity", "999"}, {"brand", "Ducab"}});
    ASSERT_EQ(edited.status, 200) << edited.body;
    EXPECT_EQ(dataOf(edited).value("quantity").toDouble(), 12.5);
    EXPECT_EQ(edited.data("brand"), "Ducab");
    // Selling 2.5 of the item on an unpaid invoice moves 12.5 down to 10.
    createInvoice({productLine("2.5", "10", "0", "fixed", 5, cable)}, "unpaid");
    EXPECT_EQ(onHand(cable), 10.0);
    const auto availability = dataOf(in("GET", "/api/stocks/" + cable + "/availability"));
    EXPECT_EQ(availability.value("inHand").toDouble(), 10.0);
    EXPECT_EQ(availability.value("available").toDouble(), 10.0);
    // An item code alone is not enough to create an item.
    EXPECT_EQ(in("POST", "/api/stocks/additem", {{"item_code", "X"}}).status, 400) << "an item needs a name";
}

TEST_P(Catalogue, ItemImportTakesOpeningQuantitiesAndRefusesNamelessRows)
{
    // The second row has no name and is refused. Washer has no quantity and opens at 0, so two
    // rows import.
    const QJsonArray rows{QJsonObject{{"name", "Bolt"}, {"item_code", "B-1"}, {"quantity", "40"}},
                          QJsonObject{{"item_code", "N-1"}, {"selling_price", "5"}},
                          QJsonObject{{"name", "Washer"}, {"selling_price", "0.25"}}};
    const auto reply = in("POST", "/api/stocks/import", {{"items", rows}});
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(dataOf(reply).value("imported").toInt(), 2);
    EXPECT_EQ(dataOf(reply).value("errors").toArray()[0].toObject().value("message").toString(),
              "Item name is required");
    std::map<QString, double> quantities;
    for (const auto &item : listOf(in("GET", "/api/stocks/getitem"))) {
        quantities[item.toObject().value("name").toString()] = item.toObject().value("quantity").toDouble();
    }
    EXPECT_EQ(quantities, (std::map<QString, double>{{"Bolt", 40.0}, {"Washer", 0.0}}));
    // An invoice line pointing at an id that is not in the catalogue makes the whole invoice fail
    // with 422.
    const auto line = productLine("1", "1", "0", "fixed", 5, "not-an-item");
    EXPECT_EQ(createInvoice({line}, "unpaid").status, 422) << "a catalogue line must name a catalogue item";
}

TEST_P(Catalogue, ExchangeRatesAreTheNewestOnOrBeforeTheDate)
{
    const auto base = in("GET", "/api/exchange-rates/");
    ASSERT_EQ(base.status, 200) << base.body;
    EXPECT_EQ(base.json.value("baseCurrency").toString(), "AED");
    // Both rates are sent with a lowercase from-code, and the later lookups with USD find them.
    for (const auto &[date, rate] : {std::pair{"2025-01-01", 3.67}, std::pair{"2025-03-01", 3.6725}}) {
        const auto added = in("POST", "/api/exchange-rates/",
                              {{"fromCurrency", "usd"}, {"toCurrency", "AED"}, {"rate", rate}, {"asOfDate", date}});
        ASSERT_EQ(added.status, 201) << added.body;
    }
    const auto rateOn = [&](const std::string &date) {
        return in("GET", "/api/exchange-rates/latest?from=USD&date=" + date);
    };
    // A date between the two rates gets the earlier one, the second rate's own date gets that
    // rate, and a date before both has no rate, so 404.
    EXPECT_EQ(rateOn("2025-02-15").json.value("rate").toDouble(), 3.67);
    EXPECT_EQ(rateOn("2025-03-01").json.value("rate").toDouble(), 3.6725);
    EXPECT_EQ(rateOn("2024-12-31").status, 404);
    // The base currency answers 1 with no stored rate, and the list holds only the two rates
    // added.
    EXPECT_EQ(in("GET", "/api/exchange-rates/latest?from=AED").json.value("rate").toDouble(), 1.0);
    EXPECT_EQ(listOf(in("GET", "/api/exchange-rates")).size(), 2);

    // Refused: the base currency, a zero rate, a calendar date that does not exist, and a currency
    // code containing a quote.
    EXPECT_EQ(in("POST", "/api/exchange-rates", {{"fromCurrency", "aed"}, {"rate", 1}}).message(),
              "AED is the base currency — no rate needed");
    EXPECT_EQ(in("POST", "/api/exchange-rates", {{"fromCurrency", "EUR"}, {"rate", 0}}).status, 400);
    EXPECT_EQ(
        in("POST", "/api/exchange-rates", {{"fromCurrency", "EUR"}, {"rate", 4}, {"asOfDate", "2025-02-30"}}).status,
        400);
    EXPECT_EQ(in("GET", "/api/exchange-rates/latest?from=US'D").status, 400);
}

TEST_P(Catalogue, EveryOrganizationHasTheDefaultChartOfAccounts)
{
    // A new organization already has all 23 default accounts without anyone calling seed.
    const auto accounts = dataOf(in("GET", "/api/accounts/")).value("accounts").toArray();
    EXPECT_EQ(accounts.size(), 23);
    std::map<QString, QString> names;
    for (const auto &account : accounts) {
        // Maps each account code to its name so that single accounts can be checked by code.
        names[account.toObject().value("accountCode").toString()] = account.toObject().value("accountName").toString();
    }
    EXPECT_EQ(names["1100"], "Accounts Receivable");
    EXPECT_EQ(names["4000"], "Sales Revenue");
    EXPECT_EQ(names["2100"], "Output VAT 5%");
    EXPECT_EQ(dataOf(in("POST", "/api/accounts/seed")).value("added").toInt(), 0) << "seeding twice adds nothing";
}

// Every test runs twice, on SQLite and on PostgreSQL, and backendName gives each run its name.
INSTANTIATE_TEST_SUITE_P(Backends, Catalogue, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
