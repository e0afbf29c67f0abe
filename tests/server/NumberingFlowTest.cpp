/*
 * Drives document numbering end to end through the HTTP API of a running server, once per backend.
 * The fixture's helpers wrap the settings, preview, customer and quote routes, so each test reads
 * as a sequence of numbers handed out. The tests check that a month-only format gives distinct
 * numbers across years, and that previews and refused requests use up no number. They also check
 * that proformas keep a counter apart from invoices, and that quote numbers can follow the
 * signatory's initials.
 */
#include "support/BooksFixture.h"

#include <QJsonArray>

#include <set>

namespace {

using namespace tamarel::test;

// 86,400,000 milliseconds, the unit the test clock advances in.
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

class NumberingFlow : public BooksFixture {
protected:
    // Replaces the segments of one numbering format, picked by key; a non-200 reply is reported
    // with its body.
    void setFormat(const char *key, const QJsonArray &segments)
    {
        const auto saved = in("PUT", "/api/org/settings",
                              {{"numberingFormats", QJsonObject{{key, QJsonObject{{"segments", segments}}}}}});
        ASSERT_EQ(saved.status, 200) << saved.body;
    }
    // Reads the number the server would give next for a key, without creating a document.
    std::string preview(const char *key)
    {
        return in("GET", std::string("/api/org/numbering/preview?key=") + key).data("number");
    }
    // Uses EXPECT rather than ASSERT, so a failed create still returns whatever customerCode the
    // reply holds, which is empty when the field is absent.
    std::string customerCode(const char *name)
    {
        const auto reply = in("POST", "/api/customers/addcustomers", {{"customerDisplayName", name}});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return dataOf(reply).value("customerCode").toString().toStdString();
    }
    std::string quoteNumber(const QJsonObject &fields)
    {
        const auto reply = in("POST", "/api/quotes", fields);
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.data("quoteNumber");
    }
};

TEST_P(NumberingFlow, AMonthOnlyFormatNeverRepeatsANumberInALaterYear)
{
    setFormat("customer",
              QJsonArray{QJsonObject{{"type", "month"}, {"digits", 2}},
                         QJsonObject{{"type", "sequence"}, {"mode", "digit"}, {"digits", 2}, {"start", 1}}});
    const auto first = customerCode("First");
    // Advancing a year brings the printed month round again while the year changes; the account is
    // signed in again after each jump before the next request.
    server->clock().advance(365 * kDayMs);
    alice = signedInAgain(alice);
    const auto nextYear = customerCode("A Year Later");
    EXPECT_EQ(nextYear.substr(0, 2), first.substr(0, 2)) << "the same printed month";
    server->clock().advance(365 * kDayMs);
    alice = signedInAgain(alice);
    const auto later = customerCode("Two Years Later");
    // Each year's counter starts again and passes over the numbers already held.
    EXPECT_EQ((std::set<std::string>{first, nextYear, later}).size(), 3u) << first << " " << nextYear << " " << later;
}

TEST_P(NumberingFlow, APreviewNeverUsesUpANumber)
{
    const auto shown = preview("invoice");
    // A second preview must match the first, so previewing alone does not advance the counter.
    EXPECT_EQ(preview("invoice"), shown);
    // The issued invoice takes exactly the previewed number, and only after that does the preview
    // move on.
    EXPECT_EQ(createInvoice({productLine("1", "10", "0", "fixed", 5)}).data("invoiceNumber"), shown);
    EXPECT_NE(preview("invoice"), shown);
}

TEST_P(NumberingFlow, ARefusedIssueGivesItsNumberBack)
{
    // The assert message below says quantity 5 is more than the stock on hand for this item, so
    // the first create is refused.
    const auto item = addItem("Cable", 2);
    const auto refused = createInvoice({productLine("5", "10", "0", "fixed", 5, item)}, "unpaid");
    ASSERT_GE(refused.status, 400) << "more than the stock on hand: " << refused.body;
    const auto issued = createInvoice({productLine("1", "10", "0", "fixed", 5, item)}, "unpaid");
    ASSERT_EQ(issued.status, 201) << issued.body;
    // The accepted invoice still ends in -0001, so the refused attempt left no gap in the counter.
    EXPECT_TRUE(issued.data("invoiceNumber").ends_with("-0001")) << issued.data("invoiceNumber");
}

TEST_P(NumberingFlow, AProformaHasItsOwnCounter)
{
    // A proforma is an invoice created with type proforma; it prints the PRO- prefix and starts
    // its own counter at 0001.
    const auto proforma = createInvoice({productLine("1", "10", "0", "fixed", 5)}, "unpaid", {{"type", "proforma"}});
    EXPECT_TRUE(proforma.data("invoiceNumber").starts_with("PRO-")) << proforma.body;
    EXPECT_TRUE(proforma.data("invoiceNumber").ends_with("-0001")) << proforma.body;
    const auto invoice = createInvoice({productLine("1", "10", "0", "fixed", 5)});
    EXPECT_TRUE(invoice.data("invoiceNumber").ends_with("-0001")) << "a proforma takes no invoice number";
}

TEST_P(NumberingFlow, QuotesBySignatoryKeepOneCounterPerPrintedInitials)
{
    // With quoteNumberBySalesperson on, a quote that names a signatory is numbered from its
    // initials instead of the quote format.
    ASSERT_EQ(in("PUT", "/api/org/settings", {{"quoteNumberBySalesperson", true}}).status, 200);
    const auto signed_ = [](const char *name) { return QJsonObject{{"signatory", QJsonObject{{"name", name}}}}; };
    const auto first = quoteNumber(signed_("Ahmed Khan"));
    // Twelve characters, for example AK/0626/0601: the initials and a slash, then four characters
    // whose first two are the month, a slash, the month again and a two-digit counter.
    ASSERT_EQ(first.size(), 12u) << first;
    const auto month = first.substr(3, 2);
    EXPECT_EQ(first.substr(0, 3), "AK/");
    EXPECT_EQ(first.substr(7), "/" + month + "01");
    // Different initials start their own counter at 01; substr(2, 6) copies the shared middle,
    // such as /0626/ in the example above.
    EXPECT_EQ(quoteNumber(signed_("Sara Noor")), "SN" + first.substr(2, 6) + month + "01");
    EXPECT_EQ(quoteNumber(signed_("Amal Kareem")), "AK" + first.substr(2, 6) + month + "02")
        << "the same initials share one counter, so they never print the same number";
    EXPECT_TRUE(quoteNumber({}).starts_with("QUO-")) << "without a signatory the quote format applies";

    // Once the setting is off, even a quote with a signatory falls back to the quote format.
    ASSERT_EQ(in("PUT", "/api/org/settings", {{"quoteNumberBySalesperson", false}}).status, 200);
    EXPECT_TRUE(quoteNumber(signed_("Ahmed Khan")).starts_with("QUO-"));
}

// Each test runs once per backend, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, NumberingFlow, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
