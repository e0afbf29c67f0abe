/*
 * Prints an issued invoice and checks the tax-invoice text, page breaks and foreign-currency
 * lines, then the invoice's public link and portal page, and tests amountInWords() and
 * escapeHtml() directly. issueInvoice() builds the one invoice whose totals the checks trace.
 */
#include "support/PrintFixture.h"

#include "server/render/AmountInWords.h"
#include "server/render/PublicDocuments.h"

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;

// An issued invoice to a customer with a TRN: 3 × 100 less 10% at 5%, 200 at 0%,
// 25 shipping at 5%, on the company's letterhead with its stamp.
class PrintedInvoice : public PrintFixture {
protected:
    // Gross 300 + 200 + 25 = 525.00, discount -30.00, VAT 13.50 + 1.25 = 14.75 and grand total 270
    // + 200 + 25 + 14.75 = 509.75. Each extra line is priced at zero, so it lengthens the table
    // without touching any total.
    Reply issueInvoice(const std::string &customerName, int extraLines = 0)
    {
        const auto customer = addCustomer({{"customerDisplayName", QString::fromStdString(customerName)},
                                           {"trnNumber", "100200300400500"},
                                           {"customerEmail", "buyer@example.com"}});
        QJsonArray lines{productLine("3", "100", "10", "percentage", 5), productLine("1", "200", "0", "fixed", 0),
                         chargeLine("Shipping Charges", "1", "25", 5)};
        for (int i = 0; i < extraLines; ++i) {
            lines.append(productLine("1", "0", "0", "fixed", 5));
        }
        const auto reply = createInvoice(lines, "unpaid", {{"customerId", QString::fromStdString(customer)}});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply;
    }
};

TEST_P(PrintedInvoice, TaxInvoiceCarriesNumberPartiesTrnTotalsVatAndWords)
{
    const auto invoice = issueInvoice("Gulf Star Trading");
    const auto number = invoice.data("invoiceNumber");
    const auto pdf = in("GET", "/api/invoices/" + invoice.data("_id") + "/pdf");
    ASSERT_EQ(pdf.status, 200);
    ASSERT_TRUE(pdf.body.starts_with("%PDF-"));
    const auto text = pdfText(pdf.body);
    // The company's name and TRN are expected beside the customer's, and 509.75 must also be
    // spelled out.
    for (const std::string &expected : std::vector<std::string>{
             "TAX INVOICE", number, "Acme Trading LLC", "TRN: 100111222300003", "Gulf Star Trading",
             "TRN: 100200300400500", "Shipping Charges", "525.00", "-30.00", "14.75", "AED 509.75",
             "Five Hundred Nine Dirhams and Seventy-Five Fils Only", "Authorised Signatory"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << "missing \"" << expected << "\" in\n" << text;
    }
    // VAT by rate: 5% on 270 + 25, 0% on 200.
    EXPECT_NE(text.find("295.00"), std::string::npos) << text;
    // The preview route must answer with a PDF too.
    EXPECT_EQ(in("GET", "/api/invoices/" + invoice.data("_id") + "/preview").body.substr(0, 5), "%PDF-");
}

TEST_P(PrintedInvoice, LongInvoiceRepeatsTheTableHeaderOnEveryPage)
{
    // Sixty zero-priced lines push the table past one page.
    const auto invoice = issueInvoice("Gulf Star Trading", 60);
    const auto pdf = in("GET", "/api/invoices/" + invoice.data("_id") + "/pdf");
    ASSERT_EQ(pdf.status, 200);
    const int pages = pageCount(pdf.body);
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
        // Each page is read on its own, and the column heading must reappear on all of them.
        EXPECT_NE(pdfText(pdf.body, page).find("Description"), std::string::npos) << "page " << page;
    }
    // The totals must reach the last page.
    EXPECT_NE(pdfText(pdf.body, pages).find("Grand Total"), std::string::npos);
}

TEST_P(PrintedInvoice, PublicLinkAnswersUntilRevokedThenLooksLikeAnUnknownToken)
{
    const auto invoice = issueInvoice("Gulf Star Trading");
    // An invoice created unpaid already carries its token, unlike quotes and bills, which need
    // POST /public-link.
    const auto token = invoice.data("publicToken");
    ASSERT_EQ(token.size(), 64u);
    const auto record = server->client().send("GET", "/api/invoices/public/" + token);
    ASSERT_EQ(record.status, 200) << record.body;
    EXPECT_EQ(dataOf(record), (QJsonObject{{"invoiceNumber", QString::fromStdString(invoice.data("invoiceNumber"))}}))
        << "the public answer carries only what the page shows";
    const auto pdf = server->client().send("GET", "/api/invoices/public/" + token + "/pdf");
    EXPECT_NE(pdfText(pdf.body).find("Gulf Star Trading"), std::string::npos);
    const auto page = server->client().send("GET", "/invoice/public/" + token);
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<title>Tamarel — Invoice Portal</title>"), std::string::npos);
    EXPECT_NE(page.body.find("/api/invoices/public/" + token + "/pdf"), std::string::npos);

    ASSERT_EQ(in("DELETE", "/api/invoices/" + invoice.data("_id") + "/public-link").status, 200);
    const std::string unknown(64, 'a');
    // The revoked token, an unknown one of the right length, a malformed one and the first half of
    // the real token must all look alike: 404 and one message on the page, the JSON and the PDF.
    for (const auto &gone : {token, unknown, std::string("not-a-token"), token.substr(0, 32)}) {
        const auto gonePage = server->client().send("GET", "/invoice/public/" + gone);
        EXPECT_EQ(gonePage.status, 404) << gone;
        EXPECT_NE(gonePage.body.find("Invoice not found or this link has expired."), std::string::npos);
        for (const auto &path : {"/api/invoices/public/" + gone, "/api/invoices/public/" + gone + "/pdf"}) {
            const auto reply = server->client().send("GET", path);
            EXPECT_EQ(reply.status, 404) << path;
            EXPECT_EQ(reply.message(), "Invoice not found or this link has expired.") << path;
        }
    }
}

TEST_P(PrintedInvoice, PortalPageWritesNoMarkupFromTheRecord)
{
    // A customer name holding markup and an ampersand, which the portal page must not write as
    // markup.
    const auto invoice = issueInvoice("<script>alert('x')</script> & Sons");
    const auto page = server->client().send("GET", "/invoice/public/" + invoice.data("publicToken"));
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.body.find("<script>alert"), std::string::npos);
    // The first <script on the page must be the portal's own script tag, so nothing from the name
    // comes before it.
    EXPECT_EQ(page.body.find("<script"), page.body.find("<script src=\"/portal/portal.js\">"))
        << "the page's own script is its only one";
}

// A dollar invoice: 2 × 100 at 5 % is USD 10.00 of VAT, USD 210.00 in all; at
// 3.6725 the books take AED 36.73 of VAT and AED 771.23 (each converted once, as booked).
TEST_P(PrintedInvoice, ForeignCurrencyInvoiceStatesItsRateAndVatInDirhams)
{
    const auto invoice = createInvoice(QJsonArray{productLine("2", "100", "0", "fixed", 5)}, "unpaid",
                                       {{"currency", "USD"}, {"exchangeRate", 3.6725}});
    ASSERT_EQ(invoice.status, 201) << invoice.body;
    const auto text = pdfText(in("GET", "/api/invoices/" + invoice.data("_id") + "/pdf").body);
    for (const std::string &expected :
         std::vector<std::string>{"Exchange Rate", "1 USD = 3.6725 AED", "USD 210.00", "Total VAT (AED)", "36.73",
                                  "Grand Total (AED)", "771.23"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << "missing \"" << expected << "\" in\n" << text;
    }

    // No currency sent gives a dirham invoice, which prints neither a rate nor AED-labelled
    // totals.
    const auto local = createInvoice(QJsonArray{productLine("1", "100", "0", "fixed", 5)}, "unpaid");
    const auto plain = pdfText(in("GET", "/api/invoices/" + local.data("_id") + "/pdf").body);
    EXPECT_EQ(plain.find("Exchange Rate"), std::string::npos) << "a dirham invoice needs no rate";
    EXPECT_EQ(plain.find("(AED)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrintedInvoice, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

// amount is in fils, 100 to the dirham, as the case 100 reading One Dirham shows.
struct Words {
    tamarel::money::Fils amount;
    const char *currency;
    const char *text;
};

class AmountInWords : public testing::TestWithParam<Words> {};

TEST_P(AmountInWords, ReadsDirhamsAndFils)
{
    EXPECT_EQ(tamarel::server::render::amountInWords(GetParam().amount, GetParam().currency).toStdString(),
              GetParam().text);
}

// 50975 fils is 509 dirhams and 75 fils; the separators in 1'200'015'00 set the last two digits
// apart as fils, giving 1,200,015 dirhams. Negatives read Minus, one fils keeps Zero Dirhams and
// the plural Fils, and USD puts the code first and gives cents as a fraction of 100.
INSTANTIATE_TEST_SUITE_P(Amounts, AmountInWords,
                         testing::Values(Words{0, "AED", "Zero Dirhams Only"}, Words{100, "AED", "One Dirham Only"},
                                         Words{1, "AED", "Zero Dirhams and One Fils Only"},
                                         Words{50975, "AED", "Five Hundred Nine Dirhams and Seventy-Five Fils Only"},
                                         Words{1'000'000'00, "AED", "One Million Dirhams Only"},
                                         Words{1'200'015'00, "AED",
                                               "One Million Two Hundred Thousand Fifteen Dirhams Only"},
                                         Words{-1100, "AED", "Minus Eleven Dirhams Only"},
                                         Words{12505, "USD", "USD One Hundred Twenty-Five and 05/100 Only"}));

TEST(PortalEscaping, EveryMarkupCharacterIsAnEntity)
{
    // Each of <, >, ", ' and & becomes an entity, and & is escaped once, not again inside the
    // entities the escaping produces.
    EXPECT_EQ(tamarel::server::render::escapeHtml(R"(<a href="x" onclick='y'>&</a>)"),
              "&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
}

} // namespace
