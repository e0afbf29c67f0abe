/*
 * Tests invoice pricing in two ways. The parameterized cases call the pricing function directly on
 * raw line values and compare its figures, in fils, with worked totals. They also check that
 * values a line cannot be read from are refused with the path of the field at fault. The fixture
 * tests then go through the API and check that totals, line figures, amounts paid and statuses
 * sent by a client are replaced by what the service computes or decides.
 */
#include "support/BooksFixture.h"

#include "server/core/ApiError.h"
#include "server/documents/DocumentPricing.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;
using tamarel::money::Fils;
namespace documents = tamarel::server::documents;

// Builds a product line from raw JSON values; a null kind omits discountType and an undefined rate
// omits taxRate, so the defaults case can test both fallbacks.
QJsonObject product(QJsonValue qty, QJsonValue unitPrice, QJsonValue discount, const char *kind, QJsonValue rate)
{
    QJsonObject line{{"desc", "Item"}, {"qty", qty}, {"unitPrice", unitPrice}, {"discount", discount}};
    if (kind) {
        line.insert("discountType", kind);
    }
    if (!rate.isUndefined()) {
        line.insert("taxRate", rate);
    }
    return line;
}

// A line with _type expense, which these tests treat as a charge rather than a product.
QJsonObject charge(QJsonValue qty, QJsonValue unitPrice, QJsonValue rate)
{
    return {{"desc", "Shipping"}, {"qty", qty}, {"unitPrice", unitPrice}, {"taxRate", rate}, {"_type", "expense"}};
}

// Prices a body holding only lineItems as an invoice; lines may be any JSON value, so non-arrays
// reach the refusal cases.
documents::PricedDocument priceInvoice(const QJsonValue &lines)
{
    return documents::priceDocument(documents::documentKind("invoice"), QJsonObject{{"lineItems", lines}});
}

// Expected figures in fils, a hundredth of the unit: a line of 2 × 100 reads as 20000.
struct Totals {
    Fils subtotal;
    Fils discountTotal;
    Fils taxTotal;
    Fils grandTotal;
};

struct MoneyCase {
    const char *name;
    QJsonArray lines;
    Totals expected;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const MoneyCase &c, std::ostream *os)
{
    *os << c.name;
}

class InvoiceMoney : public testing::TestWithParam<MoneyCase> {};

// The service's figures from raw line values, in fils: each line's gross and
// discount rounded first, its VAT from the rounded net; every document figure a
// sum of rounded line figures, so subtotal − discount + VAT is the grand total.
TEST_P(InvoiceMoney, TotalsFromRawLineValues)
{
    const auto priced = priceInvoice(GetParam().lines);
    const auto &figures = priced.figures;
    EXPECT_EQ(figures.gross, GetParam().expected.subtotal);
    EXPECT_EQ(figures.discount, GetParam().expected.discountTotal);
    EXPECT_EQ(figures.tax, GetParam().expected.taxTotal);
    EXPECT_EQ(figures.total, GetParam().expected.grandTotal);
    EXPECT_EQ(figures.gross - figures.discount + figures.tax, figures.total);
    // The tax groups' nets must add up to gross less discount.
    Fils taxable = 0;
    for (const auto &group : figures.taxGroups) {
        taxable += group.net;
    }
    EXPECT_EQ(taxable, figures.gross - figures.discount);
}

// Worked cases: 2 × 100 less 10 fixed is 20000 − 1000 = 19000 fils, taxed 950; 10% off instead
// takes 2000, taxed 900; 12.5% of 300 fils is 37.5, rounded to 38, leaving 262, taxed 13.1 → 13;
// 5% of 1010 is 50.5, rounded up to 51, and two such lines tax 102, not 5% of 2020 = 101; 0.1 ×
// 0.1 is one fils.
INSTANTIATE_TEST_SUITE_P(
    Lines, InvoiceMoney,
    testing::Values(
        MoneyCase{"fixed discount", {product("2", "100", "10", "fixed", 5)}, {20000, 1000, 950, 19950}},
        MoneyCase{"percentage discount", {product("2", "100", "10", "percentage", 5)}, {20000, 2000, 900, 18900}},
        MoneyCase{"12.5 percent off three at one dirham",
                  {product("3", "1.00", "12.5", "percentage", 5)},
                  {300, 38, 13, 275}},
        MoneyCase{"discount kind defaults to fixed and rate to 5",
                  {product(2, 100, 10, nullptr, QJsonValue::Undefined)},
                  {20000, 1000, 950, 19950}},
        MoneyCase{"mixed rates and a charge line",
                  {product("1", "100", "0", "fixed", 0), product("1", "100", "0", "fixed", 5), charge("1", "20", 5)},
                  {22000, 0, 600, 22600}},
        MoneyCase{"empty numbers read as zero", {product("", "100", "", "fixed", 5)}, {0, 0, 0, 0}},
        MoneyCase{"half a fils of tax rounds up", {product("1", "10.10", "0", "fixed", 5)}, {1010, 0, 51, 1061}},
        MoneyCase{"the grand total is the sum of rounded lines, not the rounded sum",
                  {product("1", "10.10", "0", "fixed", 5), product("1", "10.10", "0", "fixed", 5)},
                  {2020, 0, 102, 2122}},
        MoneyCase{"a tenth read exactly", {product(0.1, 0.1, 0, "fixed", 0)}, {1, 0, 0, 1}}),
    [](const auto &test) {
        // Builds the test name from the case name, turning every character that is not a letter or
        // digit into an underscore, since gtest accepts only those in parameter names.
        std::string name;
        for (const char c : std::string(test.param.name)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// A value that must be refused, the field path the error must name, and the status, which is 400
// unless set.
struct RefusedLine {
    const char *name;
    QJsonValue lines;
    const char *field;
    int status = 400;
};

class RefusedLines : public testing::TestWithParam<RefusedLine> {};

// Passes only if pricing throws ApiError with the given status and field; a normal return adds a
// failure, and any other exception type escapes and fails the test. Cases are named by index.
TEST_P(RefusedLines, NameTheField)
{
    try {
        priceInvoice(GetParam().lines);
        ADD_FAILURE() << "accepted";
    } catch (const tamarel::server::ApiError &error) {
        EXPECT_EQ(error.status(), GetParam().status);
        EXPECT_EQ(error.field(), GetParam().field);
    }
}

// Values a new user typed that used to be priced as 0 on issued tax invoices.
INSTANTIATE_TEST_SUITE_P(
    Lines, RefusedLines,
    testing::Values(
        RefusedLine{"grouped thousands", QJsonArray{product("1", "1,000", "0", "fixed", 5)}, "lineItems[0].unitPrice"},
        RefusedLine{"words", QJsonArray{product("abc", "100", "0", "fixed", 5)}, "lineItems[0].qty"},
        RefusedLine{"null", QJsonArray{product(QJsonValue::Null, "100", "0", "fixed", 5)}, "lineItems[0].qty"},
        RefusedLine{"a percent sign", QJsonArray{product("1", "100", "0", "fixed", "5%")}, "lineItems[0].taxRate"},
        RefusedLine{"NaN", QJsonArray{product("1", "NaN", "0", "fixed", 5)}, "lineItems[0].unitPrice"},
        RefusedLine{"hex", QJsonArray{product("0x10", "1", "0", "fixed", 5)}, "lineItems[0].qty"},
        RefusedLine{"a list", QJsonArray{product(QJsonArray{1}, "1", "0", "fixed", 5)}, "lineItems[0].qty"},
        RefusedLine{"true", QJsonArray{product("1", true, "0", "fixed", 5)}, "lineItems[0].unitPrice"},
        RefusedLine{"too many decimals", QJsonArray{product("1.0001", "1", "0", "fixed", 5)}, "lineItems[0].qty"},
        RefusedLine{"rate above 100", QJsonArray{product("1", "1", "0", "fixed", 101)}, "lineItems[0].taxRate"},
        RefusedLine{"negative quantity", QJsonArray{product("-1", "1", "0", "fixed", 5)}, "lineItems[0].qty"},
        RefusedLine{"negative price", QJsonArray{product("1", "-1", "0", "fixed", 5)}, "lineItems[0].unitPrice"},
        RefusedLine{"negative charge", QJsonArray{charge("1", "-5", 0)}, "lineItems[0].unitPrice"},
        RefusedLine{"negative discount", QJsonArray{product("1", "1", "-3", "fixed", 5)}, "lineItems[0].discount"},
        RefusedLine{"discount above the gross", QJsonArray{product("1", "50", "80", "fixed", 5)},
                    "lineItems[0].discount"},
        RefusedLine{"percentage above 100", QJsonArray{product("1", "50", "101", "percentage", 5)},
                    "lineItems[0].discount"},
        RefusedLine{"unknown discount kind", QJsonArray{product("1", "50", "1", "half", 5)},
                    "lineItems[0].discountType"},
        RefusedLine{"beyond any invoice", QJsonArray{product("1000000", "1000000", "0", "fixed", 5)},
                    "lineItems[0].unitPrice"},
        RefusedLine{"far beyond any number", QJsonArray{product("1", 1e308, "0", "fixed", 5)},
                    "lineItems[0].unitPrice"},
        RefusedLine{"not a line", QJsonArray{QJsonValue("line")}, "lineItems[0]"},
        RefusedLine{"not a list", QJsonValue("lines"), "lineItems"}),
    [](const auto &test) { return std::to_string(test.index); });

// Through the service: whatever figures a client sends, it gets the service's back.
class InvoiceFigures : public BooksFixture {};

// The client claims wrong line and document figures, 5000 paid and nothing due. The service
// recomputes: the line is 200 less 10 = 190, VAT 9.5, total 199.5; with the 20 + 1 charge, the
// totals are 220, 10, 10.5 and 220.5.
TEST_P(InvoiceFigures, WrongClientTotalsAreReplacedByTheServicesFigures)
{
    auto line = productLine("2", "100", "10", "fixed", 5);
    line.insert("subtotal", 1);
    line.insert("taxAmt", 1000);
    line.insert("total", 7);
    const auto reply = createInvoice(
        {line, chargeLine("Shipping", "1", "20", 5)}, "unpaid",
        {{"totals", QJsonObject{{"subtotal", 1}, {"discountTotal", 0}, {"taxTotal", 0}, {"grandTotal", 1}}},
         {"amountPaid", 5000},
         {"balanceDue", 0}});
    ASSERT_EQ(reply.status, 201) << reply.body;
    // Checked both in the create reply and on a fresh read, so the stored figures match the
    // returned ones; amount paid goes back to 0 and balance due to the grand total.
    for (const auto &shown : {dataOf(reply), dataOf(in("GET", "/api/invoices/" + reply.data("_id")))}) {
        const auto totals = shown.value("totals").toObject();
        EXPECT_EQ(totals.value("subtotal").toDouble(), 220.0);
        EXPECT_EQ(totals.value("discountTotal").toDouble(), 10.0);
        EXPECT_EQ(totals.value("taxTotal").toDouble(), 10.5);
        EXPECT_EQ(totals.value("grandTotal").toDouble(), 220.5);
        EXPECT_EQ(shown.value("amountPaid").toDouble(), 0.0);
        EXPECT_EQ(shown.value("balanceDue").toDouble(), 220.5);
        const auto first = shown.value("lineItems").toArray()[0].toObject();
        EXPECT_EQ(first.value("subtotal").toDouble(), 200.0);
        EXPECT_EQ(first.value("taxAmt").toDouble(), 9.5);
        EXPECT_EQ(first.value("total").toDouble(), 199.5);
        EXPECT_EQ(first.value("qty").toString(), "2") << "raw values stay as entered";
    }
    // The list and the journal entry use the same recomputed 220.5.
    const auto listed = dataOf(in("GET", "/api/invoices")).value("invoices").toArray();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toObject().value("totals").toObject().value("grandTotal").toDouble(), 220.5);
    EXPECT_EQ(balanceOf(entriesOf(reply.data("invoiceNumber")), "1100"), 220.5);
}

TEST_P(InvoiceFigures, ABodyCannotSetTheStatusesTheServiceDecides)
{
    // Paid, partial, overdue, void and sent are decided by the service, so a create asking for any
    // of them is refused.
    for (const auto *status : {"paid", "partial", "overdue", "void", "sent"}) {
        SCOPED_TRACE(status);
        EXPECT_EQ(createInvoice({productLine("1", "10", "0", "fixed", 5)}, status).status, 422);
    }
    const auto draft = createInvoice({productLine("1", "10", "0", "fixed", 5)});
    // Status and full-body edits cannot set paid either, and the draft is left unchanged.
    EXPECT_EQ(in("PATCH", "/api/invoices/" + draft.data("_id") + "/status", {{"status", "paid"}}).status, 422);
    EXPECT_EQ(in("PUT", "/api/invoices/" + draft.data("_id"), {{"status", "paid"}}).status, 422);
    EXPECT_EQ(in("GET", "/api/invoices/" + draft.data("_id")).data("status"), "draft");
}

INSTANTIATE_TEST_SUITE_P(Backends, InvoiceFigures, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
