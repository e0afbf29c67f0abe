/*
 * Parameterized tests that run the document engine on both SQLite and Postgres. Each test creates
 * quotes, orders, bills or invoices over HTTP, then checks what the server stored and what it
 * posted to the ledger. SetUp registers the organization first. Tests then read ledger balances
 * straight from journal_lines, and rebuild the receivable and payable sub-ledgers from the list
 * endpoints, converting each document to base currency at its own rate.
 * expectControlAccountsMatchSubLedgers compares the two views, after single changes and after each
 * step of a seeded random sequence.
 */
#include "support/BooksFixture.h"

#include "common/money/Decimal.h"
#include "common/money/LineRule.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <future>
#include <random>
#include <set>

namespace {

using namespace tamarel::test;
using tamarel::money::Fils;
namespace store = tamarel::server::store;

class DocumentEngine : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        // With no server from the base fixture's SetUp, the organization PUT is skipped.
        if (!server) {
            return;
        }
        // The TRN and name set here are the values TheSellerBlockIsTheOrganizationsOwn expects to
        // find in every document's seller block.
        ASSERT_EQ(in("PUT", orgPath(), {{"trn", "100111222300003"}, {"name", "Acme Trading LLC"}}).status, 200);
    }

    // Whole fils of an amount an answer carries.
    static Fils fils(const QJsonValue &amount) { return tamarel::money::readDecimal(amount, 2).units; }

    // Fixed vendor and date keys are inserted into extra, so any caller value for them is
    // replaced, as are lineItems and status. Other keys, such as totals or the reverse-charge
    // flags, pass through as given.
    Reply createBill(const QJsonArray &lines, const char *status, QJsonObject extra = {})
    {
        extra.insert("vendorId", "vendor-1");
        extra.insert("vendorName", "Emirates Steel Supplies");
        extra.insert("billDate", "2026-06-10");
        extra.insert("lineItems", lines);
        extra.insert("status", status);
        return in("POST", "/api/bills", extra);
    }
    // Quantity and price go as strings, the text form whose parsing
    // BodiesAreReadExactlyOrRefusedNamingTheField checks.
    static QJsonObject billLine(const char *qty, const char *unitPrice, double taxRate)
    {
        return {{"description", "Steel"}, {"qty", qty}, {"unitPrice", unitPrice}, {"taxRate", taxRate}};
    }

    // Sums of the journal lines of one system account, read straight from the ledger.
    Fils accountBalance(std::string_view systemKey)
    {
        // COALESCE turns an account with no lines into 0, so the query always returns one row.
        // Debit minus credit makes credit-side accounts such as payable and sales read negative.
        return readStore([&](store::Session &session) {
            const auto rows =
                session.query("SELECT COALESCE(SUM(l.debit_fils - l.credit_fils), 0) FROM journal_lines l "
                              "JOIN ledger_accounts a ON a.id = l.account_id WHERE a.org_id = ? AND a.system_key = ?",
                              {org, std::string(systemKey)});
            return rows.front().integer(0);
        });
    }
    // Open invoices' balances in the base currency, each at the rate it was booked at.
    Fils receivablesSubLedger()
    {
        Fils sum = 0;
        // One page with limit 5000 covers all invoices; the random test creates at most 40.
        for (const auto &value : dataOf(in("GET", "/api/invoices?limit=5000")).value("invoices").toArray()) {
            const auto invoice = value.toObject();
            const auto status = invoice.value("status").toString();
            // Only these statuses carry an open balance; drafts, voided and other statuses are
            // left out.
            if (status != "unpaid" && status != "partial" && status != "overdue") {
                continue;
            }
            // An invoice without exchangeRate is in base currency, so its rate is 1 at the
            // exchange-rate scale. Otherwise the rate is read to 8 decimals.
            const auto rate = invoice.value("exchangeRate").isUndefined()
                                  ? tamarel::money::rescale(1, 0, tamarel::money::kExchangeRateScale)
                                  : tamarel::money::readDecimal(invoice.value("exchangeRate"), 8).units;
            // Each balance is converted on its own before summing, matching a ledger booked
            // document by document.
            sum += tamarel::money::inBaseCurrency(fils(invoice.value("balanceDue")), rate);
        }
        return sum;
    }
    Fils payablesSubLedger()
    {
        Fils sum = 0;
        // The bills list answers under "data", not under a "bills" key as invoices do.
        for (const auto &value : in("GET", "/api/bills?limit=5000").json.value("data").toArray()) {
            const auto bill = value.toObject();
            if (bill.value("status").toString() == "open") {
                const auto rate = bill.value("exchangeRate").isUndefined()
                                      ? tamarel::money::rescale(1, 0, tamarel::money::kExchangeRateScale)
                                      : tamarel::money::readDecimal(bill.value("exchangeRate"), 8).units;
                // The full grand total of each open bill is counted.
                sum += tamarel::money::inBaseCurrency(fils(bill.value("totals").toObject().value("grandTotal")), rate);
            }
        }
        return sum;
    }
    void expectControlAccountsMatchSubLedgers()
    {
        EXPECT_EQ(accountBalance("receivable"), receivablesSubLedger()) << "receivables control account";
        // Payable is a credit balance, so it is negated to compare with the positive sub-ledger
        // sum.
        EXPECT_EQ(-accountBalance("payable"), payablesSubLedger()) << "payables control account";
    }
};

// Each body carries a total of 1 that no line supports, so equality with the expected fils shows
// the server recomputed the figure.
TEST_P(DocumentEngine, EveryKindStoresTheServicesFiguresNotTheClients)
{
    const auto customerId = addCustomer({{"customerDisplayName", "Gulf Star Trading"}});
    struct KindCase {
        const char *segment;
        QJsonObject body;
        const char *totalField; // where the grand total is kept
        Fils total;
    };
    // Expected totals are in fils. In the sales-order case, the 500 shows that a line without
    // taxRate is taxed at 5 %, and that shipping adds its 1000 untaxed.
    const KindCase cases[] = {
        {"quotes",
         {{"customerId", QString::fromStdString(customerId)},
          {"lineItems",
           QJsonArray{QJsonObject{
               {"desc", "Flange"}, {"qty", "3"}, {"unitPrice", "1.00"}, {"discount", "12.5"}, {"taxRate", 5}}}},
          {"totals", QJsonObject{{"grandTotal", 1}}}},
         "totals.grandTotal",
         275},
        // Each order line at its own rate: 100 at 5 %, 100 at 0 %; shipping 10, adjustment −1.
        {"sales-orders",
         {{"customerId", QString::fromStdString(customerId)},
          {"items", QJsonArray{QJsonObject{{"name", "Cable"}, {"quantity", 1}, {"rate", 100}},
                               QJsonObject{{"name", "Export"}, {"quantity", 1}, {"rate", 100}, {"taxRate", 0}}}},
          {"shippingCharges", "10"},
          {"adjustment", -1},
          {"total", 1}},
         "total",
         20000 + 500 + 1000 - 100},
        // A free-zone vendor: 0 % on every line; freight 20 at 5 %.
        {"purchase-orders",
         {{"vendorId", "vendor-1"},
          {"vendorOrigin", "Free Zone"},
          {"items", QJsonArray{QJsonObject{
                        {"details", "Beam"}, {"quantity", 2}, {"rate", 50}, {"freight", 20}, {"freightTaxRate", 5}}}},
          {"total", 1}},
         "total",
         10000 + 2000 + 100},
        {"bills",
         {{"vendorId", "vendor-1"},
          {"lineItems", QJsonArray{billLine("2", "10.005", 5)}},
          {"totals", QJsonObject{{"shipping", 25}, {"grandTotal", 1}}}},
         "totals.grandTotal",
         2001 + 100 + 2500},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.segment);
        const auto created = in("POST", std::string("/api/") + c.segment, c.body);
        ASSERT_EQ(created.status, 201) << created.body;
        // The total is read back with a GET, so the check covers what was stored, not only the
        // POST answer.
        const auto stored = dataOf(in("GET", std::string("/api/") + c.segment + "/" + created.data("_id")));
        const auto field = QString::fromLatin1(c.totalField);
        // Only the "totals." prefix is resolved; mid(7) drops those seven characters to get the
        // inner key.
        const auto total =
            field.startsWith("totals.") ? stored.value("totals").toObject().value(field.mid(7)) : stored.value(field);
        EXPECT_EQ(fils(total), c.total);
        EXPECT_FALSE(stored.value("taxSummary").toArray().isEmpty());
    }
}

// Malformed values must come back as 400. A readable value the server will not accept (the
// adjustment) must come back as 422. Either way the JSON "field" names the path.
TEST_P(DocumentEngine, BodiesAreReadExactlyOrRefusedNamingTheField)
{
    struct Refusal {
        const char *segment;
        QJsonObject body;
        int status;
        const char *field;
    };
    const QJsonArray goodLines{billLine("1", "10", 5)};
    // The exchangeRate case sends currency "usd". Because the error must name exchangeRate, a
    // lowercase code has to pass the currency check.
    const Refusal cases[] = {
        {"bills", {{"lineItems", QJsonArray{billLine("1", "1,000", 5)}}}, 400, "lineItems[0].unitPrice"},
        {"bills", {{"lineItems", goodLines}, {"currency", "XYZ"}}, 400, "currency"},
        {"bills", {{"lineItems", goodLines}, {"currency", "usd"}, {"exchangeRate", "3.6.7"}}, 400, "exchangeRate"},
        {"bills", {{"lineItems", goodLines}, {"totals", QJsonObject{{"shipping", -5}}}}, 400, "totals.shipping"},
        {"bills", {{"lineItems", goodLines}, {"totals", QJsonObject{{"adjustment", -100}}}}, 422, "adjustment"},
        {"sales-orders",
         {{"items", QJsonArray{QJsonObject{{"quantity", "two"}, {"rate", 1}}}}},
         400,
         "items[0].quantity"},
        {"purchase-orders",
         {{"items", QJsonArray{QJsonObject{{"quantity", 1}, {"rate", 1}, {"freight", "x"}}}}},
         400,
         "items[0].freight"},
        {"quotes",
         {{"lineItems", QJsonArray{QJsonObject{{"qty", 1}, {"unitPrice", 1}, {"taxTreatment", "free"}}}}},
         400,
         "lineItems[0].taxTreatment"},
    };
    for (const auto &c : cases) {
        const auto reply = in("POST", std::string("/api/") + c.segment, c.body);
        EXPECT_EQ(reply.status, c.status) << c.segment << " " << reply.body;
        EXPECT_EQ(reply.json.value("field").toString().toStdString(), c.field) << reply.body;
    }
    // None of the refused bodies may leave a bill behind.
    EXPECT_TRUE(in("GET", "/api/bills").json.value("data").toArray().isEmpty()) << "nothing stored half-way";
}

// Seller details sent by the client must not replace the organization's name and TRN.
TEST_P(DocumentEngine, TheSellerBlockIsTheOrganizationsOwn)
{
    const auto invoice =
        createInvoice({productLine("1", "10", "0", "fixed", 5)}, "draft",
                      {{"from", QJsonObject{{"name", "Someone Else LLC"}, {"trn", "999999999999999"}}}});
    ASSERT_EQ(invoice.status, 201) << invoice.body;
    EXPECT_EQ(dataOf(invoice).value("from").toObject().value("name").toString(), "Acme Trading LLC");
    EXPECT_EQ(dataOf(invoice).value("from").toObject().value("trn").toString(), "100111222300003");
    // Only the organization's fields are imposed: the quote keeps the client's phone while its
    // name is replaced.
    const auto quote = in("POST", "/api/quotes", {{"company", QJsonObject{{"name", "Fake"}, {"phone", "04 555"}}}});
    EXPECT_EQ(dataOf(quote).value("company").toObject().value("name").toString(), "Acme Trading LLC");
    EXPECT_EQ(dataOf(quote).value("company").toObject().value("phone").toString(), "04 555");
}

// An invoice with a standard, a zero-rated and an exempt line must post each one tagged with its
// VAT box, role and treatment, plus the customer's TRN and emirate.
TEST_P(DocumentEngine, InvoicePostingsCarryTheirTaxFacts)
{
    const auto customerId = addCustomer({{"customerDisplayName", "Sharjah Traders"}, {"trnNumber", "100200300400500"}});
    QJsonObject exempt{{"desc", "Flat rent"}, {"qty", "1"}, {"unitPrice", "300"}, {"taxTreatment", "exempt"}};
    const auto invoice =
        createInvoice({productLine("1", "1000", "0", "fixed", 5), productLine("1", "200", "0", "fixed", 0), exempt},
                      "unpaid", {{"customerId", QString::fromStdString(customerId)}, {"placeOfSupply", "Sharjah"}});
    ASSERT_EQ(invoice.status, 201) << invoice.body;
    const auto tags = readStore([&](store::Session &session) {
        std::multiset<std::string> found;
        for (const auto &row :
             session.query("SELECT vat_box, tax_role, tax_treatment, debit_fils, credit_fils, counterparty_trn, "
                           "emirate FROM journal_lines WHERE org_id = ? AND vat_box IS NOT NULL",
                           {org})) {
            EXPECT_EQ(row.text(5), "100200300400500");
            EXPECT_EQ(row.text(6), "Sharjah");
            // Credit minus debit makes sales credits positive: 1000 at 5 % gives net 100000 and
            // VAT 5000; 200 at 0 % gives 20000; the exempt 300 gives 30000. A multiset keeps any
            // repeated tag.
            found.insert(row.text(0) + "/" + row.text(1) + "/" + row.text(2) + "/" +
                         std::to_string(row.integer(4) - row.integer(3)));
        }
        return found;
    });
    const std::multiset<std::string> expected{"1c/net/standard/100000", "1c/vat/standard/5000",
                                              "4/net/zero_rated/20000", "5/net/exempt/30000"};
    EXPECT_EQ(tags, expected);
    // The invoice must post exactly one receivable line, and that line carries the customer as its
    // party.
    const auto party = readStore([&](store::Session &session) {
        return session.query("SELECT l.party_id FROM journal_lines l JOIN ledger_accounts a ON a.id = l.account_id "
                             "WHERE a.org_id = ? AND a.system_key = 'receivable'",
                             {org});
    });
    ASSERT_EQ(party.size(), 1u);
    EXPECT_EQ(party.front().text(0), customerId);
}

TEST_P(DocumentEngine, ForeignCurrencyRoundingGoesToTheRoundingAccount)
{
    // Three lines of USD 0.01 at 3.6725: each converts to 4 fils, the total of 3 cents to 11.
    const auto invoice =
        createInvoice({productLine("1", "0.01", "0", "fixed", 0), productLine("1", "0.01", "0", "fixed", 0),
                       productLine("1", "0.01", "0", "fixed", 0)},
                      "unpaid", {{"currency", "USD"}, {"exchangeRate", "3.6725"}});
    ASSERT_EQ(invoice.status, 201) << invoice.body;
    // Receivable converts the 3-cent total to 11 fils, while sales converts per line, 3 × 4 = 12.
    // The 1-fils debit that balances the entry lands on rounding.
    EXPECT_EQ(accountBalance("receivable"), 11);
    EXPECT_EQ(accountBalance("sales"), -12);
    EXPECT_EQ(accountBalance("rounding"), 1);
}

TEST_P(DocumentEngine, BillsPostPayablesAndRebookWhenChangedAndReverseWhenVoided)
{
    // 2 × 100 = 20000 plus 5 % VAT 1000 plus shipping 1000 untaxed: 22000 fils credited to
    // payable.
    const auto bill = createBill({billLine("2", "100", 5)}, "open", {{"totals", QJsonObject{{"shipping", 10}}}});
    ASSERT_EQ(bill.status, 201) << bill.body;
    EXPECT_EQ(accountBalance("payable"), -(20000 + 1000 + 1000));
    EXPECT_EQ(accountBalance("input_vat"), 1000);
    expectControlAccountsMatchSubLedgers();

    const auto id = bill.data("_id");
    // The PUT sends only lineItems. The expected 30000 + 1500 + 1000 shows the stored shipping of
    // 10 survives a body that leaves it out.
    const auto changed = in("PUT", "/api/bills/" + id, {{"lineItems", QJsonArray{billLine("3", "100", 5)}}});
    ASSERT_EQ(changed.status, 200) << changed.body;
    EXPECT_EQ(accountBalance("payable"), -(30000 + 1500 + 1000));
    expectControlAccountsMatchSubLedgers();

    // Only the status endpoint can void; a PUT carrying status void is refused.
    EXPECT_EQ(in("PUT", "/api/bills/" + id, {{"status", "void"}}).status, 422) << "a body cannot void";
    const auto voided = in("PATCH", "/api/bills/" + id + "/status", {{"status", "void"}});
    ASSERT_EQ(voided.status, 200) << voided.body;
    EXPECT_EQ(accountBalance("payable"), 0);
    EXPECT_EQ(accountBalance("input_vat"), 0);
    EXPECT_EQ(in("PATCH", "/api/bills/" + id + "/status", {{"status", "open"}}).status, 422) << "voiding is final";
}

// An import under reverse charge on a 0 % line: 5 % of 1000.00 (5000 fils) must be booked as both
// input and output VAT.
TEST_P(DocumentEngine, ReverseChargeSelfAssessesVatOnBothSides)
{
    const auto bill = createBill({billLine("1", "1000", 0)}, "open",
                                 {{"rcmApplicable", true}, {"rcmType", "import"}, {"vendorOrigin", "Overseas"}});
    ASSERT_EQ(bill.status, 201) << bill.body;
    EXPECT_EQ(accountBalance("reverse_charge_vat_input"), 5000);
    EXPECT_EQ(accountBalance("reverse_charge_vat_output"), -5000);
    EXPECT_EQ(accountBalance("payable"), -100000) << "the vendor is paid the net only";
    const auto boxes = readStore([&](store::Session &session) {
        std::set<std::string> found;
        for (const auto &row :
             session.query("SELECT vat_box FROM journal_lines WHERE org_id = ? AND tax_role = 'vat'", {org})) {
            found.insert(row.text(0));
        }
        return found;
    });
    // The two VAT lines must land in two distinct boxes, "10" and "6".
    EXPECT_EQ(boxes, (std::set<std::string>{"10", "6"}));
}

// Twenty parallel requests for the same transition must yield one success. The others must fail
// with 409 or 422, so posting happens once per transition.
TEST_P(DocumentEngine, ConcurrentIssuesAndVoidsPostExactlyOnce)
{
    const auto draft = createInvoice({productLine("1", "100", "0", "fixed", 5)});
    ASSERT_EQ(draft.status, 201);
    const auto id = draft.data("_id");
    const auto race = [&](const char *path, const char *status) {
        std::vector<std::future<int>> calls;
        for (int i = 0; i < 20; ++i) {
            // The lambda captures path, status and id by reference. This holds because every
            // future is joined with get() before race returns.
            calls.push_back(std::async(std::launch::async, [&] {
                return in("PATCH", "/api/invoices/" + id + path, {{"status", status}}).status;
            }));
        }
        int succeeded = 0;
        for (auto &call : calls) {
            const auto answered = call.get();
            EXPECT_TRUE(answered == 200 || answered == 409 || answered == 422) << answered;
            succeeded += answered == 200;
        }
        return succeeded;
    };
    EXPECT_EQ(race("/status", "unpaid"), 1);
    EXPECT_EQ(race("/void", "void"), 1);
    // Exactly two entries for the invoice: one issue and one void.
    EXPECT_EQ(entriesOf(draft.data("invoiceNumber")).size(), 2) << "one issue and one void";
    EXPECT_EQ(accountBalance("receivable"), 0);
}

// Random sequences of document events; after each, the books balance (checked by
// the fixture at the end and here through the control accounts) and each control
// account equals its sub-ledger.
TEST_P(DocumentEngine, RandomEventsKeepControlAccountsEqualToTheirSubLedgers)
{
    // A fixed seed per backend makes each backend's sequence repeatable while differing from the
    // other's.
    std::mt19937 random(static_cast<unsigned>(GetParam() == Backend::Sqlite ? 7 : 11));
    std::vector<std::string> drafts, issued, bills;
    // Prices run from 1.00 to 500.99. For example, a draw of 12345 gives 1 + 123.45 = 124.45.
    const auto price = [&] { return QString::number(1 + random() % 50000 / 100.0, 'f', 2).toStdString(); };
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        // Six event kinds: create an invoice, issue a draft, void an issued invoice, create a
        // bill, relines a bill, void a bill.
        switch (random() % 6) {
        case 0: {
            const auto p = price();
            // The invoice is draft or unpaid at random, taxed at 5 % or 0 %, and in EUR only when
            // random() % 3 is 0.
            const auto reply = createInvoice(
                {productLine("1.5", p.c_str(), "7.5", "percentage", (random() % 2) ? 5 : 0)},
                (random() % 2) ? "unpaid" : "draft",
                (random() % 3) ? QJsonObject{} : QJsonObject{{"currency", "EUR"}, {"exchangeRate", "4.0123"}});
            ASSERT_EQ(reply.status, 201) << reply.body;
            (reply.data("status") == "unpaid" ? issued : drafts).push_back(reply.data("_id"));
            break;
        }
        case 1:
            if (!drafts.empty()) {
                const auto id = drafts.back();
                drafts.pop_back();
                ASSERT_EQ(in("PATCH", "/api/invoices/" + id + "/status", {{"status", "unpaid"}}).status, 200);
                issued.push_back(id);
            }
            break;
        case 2:
            if (!issued.empty()) {
                // Voided invoices stay in issued, so one can be picked again; that is why 422 is
                // accepted.
                const auto id = issued[random() % issued.size()];
                const auto reply = in("PATCH", "/api/invoices/" + id + "/void", {{"reason", "test"}});
                EXPECT_TRUE(reply.status == 200 || reply.status == 422) << reply.body;
            }
            break;
        case 3: {
            const auto p = price();
            const auto reply = createBill({billLine("2", p.c_str(), (random() % 2) ? 5 : 0)}, "open");
            ASSERT_EQ(reply.status, 201) << reply.body;
            bills.push_back(reply.data("_id"));
            break;
        }
        case 4:
            if (!bills.empty()) {
                const auto p = price();
                const auto id = bills[random() % bills.size()];
                const auto reply =
                    in("PUT", "/api/bills/" + id, {{"lineItems", QJsonArray{billLine("1", p.c_str(), 5)}}});
                EXPECT_TRUE(reply.status == 200) << reply.body;
            }
            break;
        case 5:
            if (!bills.empty()) {
                // A bill already voided may be picked again, hence 422 is allowed alongside 200.
                const auto id = bills[random() % bills.size()];
                const auto reply = in("PATCH", "/api/bills/" + id + "/status", {{"status", "void"}});
                EXPECT_TRUE(reply.status == 200 || reply.status == 422) << reply.body;
            }
            break;
        }
        // The control accounts are compared after every step, not only at the end.
        expectControlAccountsMatchSubLedgers();
    }
}

// backendName turns each parameter into the suite name suffix.
INSTANTIATE_TEST_SUITE_P(Backends, DocumentEngine, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
