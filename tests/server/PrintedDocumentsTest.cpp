/*
 * Prints quotes, sales orders, purchase orders and bills through their API and reads the PDF text
 * back, checking the parties, lines and totals the service computes, then who may read and share
 * them. printedKinds() is one table of cases that every test draws on, and its order matters
 * because the public-link tests pick the quote and the bill by index. Records are posted by
 * create() and addressed by path(), and PDF text is compared after squeezed() so column padding
 * cannot split an expected phrase. Every test runs once per database backend.
 */
#include "support/PrintFixture.h"

#include "server/core/Config.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tamarel::test;

// One printable kind: the record created through its service segment, and what
// its PDF must read. Each record carries totals that are wrong on purpose: the
// printed grand total is the one the service computes from the lines.
struct PrintedKindCase {
    // Used only as the SCOPED_TRACE label, so a failure names its kind.
    const char *name;
    const char *segment;
    // Key of the kind in a role's modules object; it differs from segment where the segment has a
    // hyphen, e.g. sales_orders.
    const char *module;
    // Field in the created record's data that holds the number the service assigns; the PDF must
    // print that number.
    const char *numberField;
    const char *title;
    // Builds the POST body; the two vendor kinds ignore the customer id.
    std::function<QJsonObject(const std::string &customerId)> record;
    // counterparty, trn, line and grandTotal join title and number as text every kind's PDF must
    // contain; grandTotal is also sought in the preview and the public PDF.
    std::string counterparty;
    std::string trn;
    std::string line;
    std::string grandTotal;
    std::vector<std::string> alsoPrinted;
    // Phrases that must be absent, such as an internal note or a per-rate VAT label.
    std::vector<std::string> notPrinted;
};

// Built once on first call and shared by all tests; index 0 must stay the quote and 3 the bill.
const std::vector<PrintedKindCase> &printedKinds()
{
    static const std::vector<PrintedKindCase> kinds{
        // 10 × 12.50 less 10% (the quote's default discount kind) at 5%: 118.13;
        // 200 at 0%. Bill-to TRN from the customer master.
        {.name = "quote",
         .segment = "quotes",
         .module = "quotes",
         .numberField = "quoteNumber",
         .title = "QUOTATION",
         .record =
             [](const std::string &customerId) {
                 // 10 × 12.50 = 125.00 and its 10% discount prints as -12.50; 112.50 plus 5% VAT
                 // of 5.625 rounds to 118.13, and with the 200 line the total is 318.13, also
                 // spelled out. The internal note must not print, customer notes print one bullet
                 // per line and terms as a numbered list.
                 return QJsonObject{
                     {"customerId", QString::fromStdString(customerId)},
                     {"billTo", QJsonObject{{"name", "Gulf Star Trading"}, {"poBox", "55123"}}},
                     {"quoteDate", "2026-06-03"},
                     {"validUntil", "2026-07-03"},
                     {"paymentTerms", "30 Days PDC"},
                     {"attentionTo", "Rahman"},
                     {"salutation", "Mr."},
                     {"subject", "Flanges for Tower B"},
                     {"introText", "Thank you for your enquiry. We are pleased to offer as follows."},
                     {"company", QJsonObject{{"phone", "+971 4 555 0101"}}},
                     {"signatory", QJsonObject{{"name", "Layla Haddad"}, {"title", "Sales Manager"}}},
                     {"termsAndConditions",
                      QJsonArray{"Pricing: Above quoted are in AED.", "Delivery: Delivered to your project site."}},
                     {"notes", QJsonObject{{"customer", "Stock subject to prior sale\nColours as per sample"},
                                           {"internal", "Margin 18%"}}},
                     {"lineItems",
                      QJsonArray{
                          QJsonObject{{"partNumber", "FL-8"},
                                      {"desc", "Flange 8 inch"},
                                      {"qty", 10},
                                      {"unit", "Nos"},
                                      {"unitPrice", 12.5},
                                      {"discount", 10},
                                      {"taxRate", 5},
                                      {"total", 1}},
                          QJsonObject{{"desc", "Installation"}, {"qty", 1}, {"unitPrice", 200}, {"taxRate", 0}}}},
                     {"totals", QJsonObject{{"grandTotal", 1}}}};
             },
         .counterparty = "Gulf Star Trading",
         .trn = "TRN: 100200300400500",
         .line = "Flange 8 inch",
         .grandTotal = "AED 318.13",
         .alsoPrinted = {"Part No. FL-8", "10 Nos", "P.O. Box: 55123", "Acme Trading LLC", "Tel: +971 4 555 0101",
                         "Subject: Flanges for Tower B", "Dear Mr. Rahman,", "pleased to offer", "-12.50",
                         "• Stock subject to prior sale", "• Colours as per sample", "1. Pricing: Above quoted",
                         "2. Delivery: Delivered", "Layla Haddad", "Sales Manager",
                         "Three Hundred Eighteen Dirhams and Thirteen Fils Only"},
         .notPrinted = {"Margin 18%"}},
        // 10 × 25 less 10% = 225.00 + 11.25 and 2 × 100 less 15 fixed = 185.00 + 9.25,
        // each line at its own (default 5%) rate; shipping 50, adjustment −0.50.
        {.name = "sales order",
         .segment = "sales-orders",
         .module = "sales_orders",
         .numberField = "orderNumber",
         .title = "SALES ORDER",
         .record =
             [](const std::string &customerId) {
                 // Before tax the lines sum to 225 + 185 = 410.00, VAT is 11.25 + 9.25 = 20.50,
                 // and 410 + 20.50 + 50 − 0.50 = 480.00 whatever the 1s sent say. VAT is expected
                 // as one Total VAT figure, not a per-rate row. The order time is 20:00 UTC yet is
                 // expected on the next calendar day, so the printed date is not taken in UTC;
                 // net_30 must print as Net 30.
                 return QJsonObject{{"customerId", QString::fromStdString(customerId)},
                                    {"customerName", "Gulf Star Trading"},
                                    {"orderDate", "2026-06-04T20:00:00.000Z"},
                                    {"lpoNumber", "LPO-778"},
                                    {"paymentTerms", "net_30"},
                                    {"items", QJsonArray{QJsonObject{{"name", "Copper cable 4mm"},
                                                                     {"sku", "CC-4"},
                                                                     {"quantity", 10},
                                                                     {"rate", 25},
                                                                     {"discount", 10},
                                                                     {"unit", "m"}},
                                                         QJsonObject{{"name", "Cable tray"},
                                                                     {"quantity", 2},
                                                                     {"rate", 100},
                                                                     {"discount", 15},
                                                                     {"discountType", "fixed"}}}},
                                    {"shippingCharges", 50},
                                    {"adjustment", -0.5},
                                    {"subTotal", 1},
                                    {"vat", 1},
                                    {"total", 1}};
             },
         .counterparty = "Gulf Star Trading",
         .trn = "TRN: 100200300400500",
         .line = "Copper cable 4mm",
         .grandTotal = "AED 480.00",
         .alsoPrinted = {"SKU CC-4", "10 m", "236.25", "194.25", "410.00", "Total VAT", "20.50", "-0.50", "LPO-778",
                         "Net 30", "05 Jun 2026"},
         .notPrinted = {"VAT (5%)"}},
        // 3 × 19.99 less 10% = 53.97 + 2.70; 100 × 0.50 less 5 = 45 + 2.25 with
        // freight 20 + 1.00; shipping 30.
        {.name = "purchase order",
         .segment = "purchase-orders",
         .module = "purchase_orders",
         .numberField = "orderNumber",
         .title = "PURCHASE ORDER",
         .record =
             [](const std::string &) {
                 // The 10% discount on 59.97 is 5.997, so the beam line is 53.97 + 2.70 = 56.67;
                 // the bolts are 45 + 2.25 plus freight 20 + 1.00 = 68.25. Freight counts in the
                 // subtotal, 53.97 + 45 + 20 = 118.97, VAT is 2.70 + 2.25 + 1.00 = 5.95, and
                 // 118.97 + 5.95 + 30 = 154.92. Vendor TRN and P.O. box come from the record; the
                 // other TRN is the company's, also expected on the invoice.
                 return QJsonObject{{"vendorId", "vendor-1"},
                                    {"vendorName", "Emirates Steel Supplies"},
                                    {"vendorTrn", "100999888700003"},
                                    {"vendorPoBox", "4410"},
                                    {"orderDate", "2026-06-05T00:00:00.000Z"},
                                    {"referenceNo", "SQ-2201"},
                                    {"paymentTerms", "Credit 30 Days"},
                                    {"items", QJsonArray{QJsonObject{{"details", "Steel beam 6m"},
                                                                     {"quantity", 3},
                                                                     {"rate", 19.99},
                                                                     {"discount", 10},
                                                                     {"unit", "pcs"}},
                                                         QJsonObject{{"details", "Bolts M12"},
                                                                     {"quantity", 100},
                                                                     {"rate", 0.5},
                                                                     {"discount", 5},
                                                                     {"discountType", "fixed"},
                                                                     {"freight", 20},
                                                                     {"freightTaxRate", 5}}}},
                                    {"shippingCharges", 30},
                                    {"deliveryAddressLine", "Warehouse 4, Jebel Ali"},
                                    {"total", 1}};
             },
         .counterparty = "Emirates Steel Supplies",
         .trn = "TRN: 100999888700003",
         .line = "Steel beam 6m",
         .grandTotal = "AED 154.92",
         .alsoPrinted = {"VENDOR", "P.O. Box: 4410", "Acme Trading LLC", "TRN: 100111222300003", "56.67", "68.25",
                         "Freight 20.00 + VAT 5%", "118.97", "5.95", "SQ-2201", "Warehouse 4, Jebel Ali"},
         .notPrinted = {}},
        // 2 × 10.005 less 10% = 18.01 + 0.90; 200 at 5% with freight 50 + 2.50;
        // shipping 25 and adjustment −0.91 kept with the totals.
        {.name = "bill",
         .segment = "bills",
         .module = "bills",
         .numberField = "billNumber",
         .title = "BILL",
         .record =
             [](const std::string &) {
                 // Gross total 220.01 is 20.01 + 200 before discount, whose 10% prints as -2.00;
                 // 268.01 is 18.01 + 200 + 50 freight, VAT is 0.90 + 10.00 + 2.50 = 13.40, and
                 // 268.01 + 13.40 + 25 − 0.91 = 305.50.
                 return QJsonObject{
                     {"vendorId", "vendor-2"},
                     {"vendorName", "Al Noor Stationery"},
                     {"vendorTrn", "100555666700003"},
                     {"vendorRef", "INV-5531"},
                     {"billDate", "2026-06-10"},
                     {"dueDate", "2026-07-10"},
                     {"paymentTerms", "Net 30"},
                     {"lineItems", QJsonArray{QJsonObject{{"description", "A4 paper boxes"},
                                                          {"qty", 2},
                                                          {"unitPrice", 10.005},
                                                          {"discount", 10},
                                                          {"discountType", "percentage"},
                                                          {"taxRate", 5}},
                                              QJsonObject{{"description", "Courier"},
                                                          {"qty", 1},
                                                          {"unitPrice", 200},
                                                          {"taxRate", 5},
                                                          {"freight", 50},
                                                          {"freightTaxRate", 5}}}},
                     {"totals", QJsonObject{{"shipping", 25}, {"adjustment", -0.91}, {"grandTotal", 1}}}};
             },
         .counterparty = "Al Noor Stationery",
         .trn = "TRN: 100555666700003",
         .line = "A4 paper boxes",
         .grandTotal = "AED 305.50",
         .alsoPrinted = {"18.91", "262.50", "Gross Total", "220.01", "-2.00", "268.01", "13.40", "INV-5531",
                         "10 Jun 2026", "10 Jul 2026"},
         .notPrinted = {}},
    };
    return kinds;
}

class PrintedDocuments : public PrintFixture {
protected:
    // The text with runs of spaces as one: columns and hanging indents read as words.
    static std::string squeezed(const std::string &text)
    {
        std::string out;
        for (const char c : text) {
            // A space is kept only when the output is empty or does not already end in one, so
            // three spaces between Part No. and FL-8 become one; tabs and newlines are left alone,
            // so lines stay apart.
            if (c != ' ' || out.empty() || out.back() != ' ') {
                out += c;
            }
        }
        return out;
    }
    std::string customer()
    {
        // The TRN set here is the bill-to TRN the quote and sales-order cases expect; one customer
        // serves every kind in a test.
        return addCustomer({{"customerDisplayName", "Gulf Star Trading"}, {"trnNumber", "100200300400500"}});
    }
    Reply create(const PrintedKindCase &kind, const std::string &customerId)
    {
        // The status check is EXPECT, not ASSERT, so the reply still reaches the caller for its
        // own asserts.
        const auto reply = in("POST", std::string("/api/") + kind.segment, kind.record(customerId));
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply;
    }
    static std::string path(const PrintedKindCase &kind, const Reply &record, const std::string &rest = {})
    {
        // E.g. /api/bills/<id>, or /api/bills/<id>/public-link with rest set.
        return std::string("/api/") + kind.segment + "/" + record.data("_id") + rest;
    }
};

TEST_P(PrintedDocuments, EachKindPrintsItsPartiesLinesAndTheTotalTheServiceComputes)
{
    const auto customerId = customer();
    for (const auto &kind : printedKinds()) {
        SCOPED_TRACE(kind.name);
        const auto record = create(kind, customerId);
        const auto number = record.data(kind.numberField);
        ASSERT_FALSE(number.empty()) << record.body;
        // The number is assigned by the service and must read back unchanged.
        EXPECT_EQ(in("GET", path(kind, record)).data(kind.numberField), number);

        const auto pdf = in("GET", path(kind, record, "/pdf"));
        ASSERT_EQ(pdf.status, 200) << pdf.body;
        ASSERT_TRUE(pdf.body.starts_with("%PDF-"));
        // /pdf is served as an attachment, while /preview below is served inline.
        EXPECT_NE(pdf.header("Content-Disposition").find("attachment"), std::string::npos);
        // Expectations such as 10 Nos hold only after squeezing, since table cells pad with
        // spaces.
        const auto text = squeezed(pdfText(pdf.body));
        std::vector<std::string> expected{kind.title, number, kind.counterparty, kind.trn, kind.line, kind.grandTotal};
        expected.insert(expected.end(), kind.alsoPrinted.begin(), kind.alsoPrinted.end());
        for (const auto &wanted : expected) {
            EXPECT_NE(text.find(wanted), std::string::npos) << "missing \"" << wanted << "\" in\n" << text;
        }
        for (const auto &unwanted : kind.notPrinted) {
            // Absence is checked on the same squeezed text, so extra spacing cannot hide an
            // unwanted phrase.
            EXPECT_EQ(text.find(unwanted), std::string::npos) << "\"" << unwanted << "\" printed in\n" << text;
        }

        const auto preview = in("GET", path(kind, record, "/preview"));
        ASSERT_EQ(preview.status, 200);
        EXPECT_TRUE(preview.header("Content-Disposition").starts_with("inline"))
            << preview.header("Content-Disposition");
        // Preview text is not squeezed; the grand total is sought as written, with one space after
        // the currency.
        EXPECT_NE(pdfText(preview.body).find(kind.grandTotal), std::string::npos);
    }
}

TEST_P(PrintedDocuments, ReadingNeedsTheKindsViewRightAndSharingItsEditRight)
{
    const auto customerId = customer();
    QJsonObject viewOnly;
    for (const auto &kind : printedKinds()) {
        // The reader gets view alone on all four kinds, while the clerk gets customers only and so
        // lacks every printed kind.
        viewOnly.insert(kind.module, QJsonArray{"view"});
    }
    setRole("clerk", {{"modules", QJsonObject{{"customers", QJsonArray{"view"}}}}});
    setRole("reader", {{"modules", viewOnly}});
    const auto clerk = join("clerk", "clerk");
    const auto reader = join("reader", "reader");
    for (const auto &kind : printedKinds()) {
        SCOPED_TRACE(kind.name);
        const auto record = create(kind, customerId);
        for (const auto *rest : {"/pdf", "/preview"}) {
            // For both /pdf and /preview: 403 without the kind's view right, 200 with view alone.
            EXPECT_EQ(callIn(clerk, "GET", path(kind, record, rest)).status, 403) << rest;
            EXPECT_EQ(callIn(reader, "GET", path(kind, record, rest)).status, 200) << rest;
        }
        // segment is a const char*, so it is wrapped in std::string to compare contents, not
        // pointers; only quotes and bills are shared in these tests.
        if (kind.segment == std::string("quotes") || kind.segment == std::string("bills")) {
            // View alone does not let a member share; the POST is refused with 403.
            EXPECT_EQ(callIn(reader, "POST", path(kind, record, "/public-link")).status, 403)
                << "a link is shared by those who may edit";
        }
    }
}

// The public pages of quotes and bills: served while the token lives, then the
// same 404 as a token that never was. A token is the service's alone: neither a
// new record nor a stale save sets one.
TEST_P(PrintedDocuments, PublicLinksOfQuotesAndBillsAnswerUntilRevoked)
{
    const auto customerId = customer();
    // kind indexes printedKinds() (0 quote, 3 bill); page is the public HTML route prefix; title
    // and notFound are the texts that page and every 404 must carry.
    struct Portal {
        std::size_t kind;
        const char *page;
        const char *title;
        const char *notFound;
    };
    for (const auto &portal :
         {Portal{0, "/quote/public/", "Tamarel — Quote Portal", "Quote not found or this link has expired."},
          Portal{3, "/bill/public/", "Tamarel — Bill Portal", "Bill not found or this link has expired."}}) {
        const auto &kind = printedKinds()[portal.kind];
        SCOPED_TRACE(kind.name);
        auto body = kind.record(customerId);
        // A token the client tries to set itself, as long as an issued one.
        const std::string chosen(64, 'b');
        body.insert("publicToken", QString::fromStdString(chosen));
        const auto record = in("POST", std::string("/api/") + kind.segment, body);
        ASSERT_EQ(record.status, 201) << record.body;
        // A token sent in the body is dropped, so a new record has none until it is shared.
        EXPECT_TRUE(record.data("publicToken").empty()) << "a body chose its own token";

        const auto shared = in("POST", path(kind, record, "/public-link"));
        ASSERT_EQ(shared.status, 200) << shared.body;
        const auto token = shared.data("publicToken");
        ASSERT_EQ(token.size(), 64u);
        EXPECT_TRUE(shared.data("url").ends_with(portal.page + token)) << shared.data("url");
        // Read while the link is live, so this copy is what an editor would still hold when the
        // link is revoked.
        auto stale = in("GET", path(kind, record)).json.value("data").toObject();
        stale.remove("version"); // as the editor saves it: the whole record, no version

        const auto api = std::string("/api/") + kind.segment + "/public/";
        // The public routes go through server->client() rather than in(), outside any member's
        // call.
        const auto publicRecord = server->client().send("GET", api + token);
        ASSERT_EQ(publicRecord.status, 200) << publicRecord.body;
        // The public JSON holds the number field and nothing else.
        EXPECT_EQ(dataOf(publicRecord),
                  (QJsonObject{{kind.numberField, QString::fromStdString(record.data(kind.numberField))}}))
            << "the public answer carries only what the page shows";
        const auto pdf = server->client().send("GET", api + token + "/pdf");
        ASSERT_EQ(pdf.status, 200);
        EXPECT_NE(pdfText(pdf.body).find(kind.grandTotal), std::string::npos);
        const auto page = server->client().send("GET", portal.page + token);
        ASSERT_EQ(page.status, 200);
        EXPECT_NE(page.body.find(std::string("<title>") + portal.title + "</title>"), std::string::npos);
        EXPECT_NE(page.body.find(api + token + "/pdf"), std::string::npos);

        ASSERT_EQ(in("DELETE", path(kind, record, "/public-link")).status, 200);
        // Saving the stale copy after the revoke must succeed yet leave the link dead, as the loop
        // below checks.
        ASSERT_EQ(in("PUT", path(kind, record), stale).status, 200) << "a save of the copy read while shared";
        // The revoked token, the body-chosen one and a malformed one must all give the same 404
        // and words on the JSON, PDF and HTML routes, so a revoked link reads like one that never
        // was.
        for (const auto &gone : {token, chosen, std::string("not-a-token")}) {
            for (const auto &target : {api + gone, api + gone + "/pdf", portal.page + gone}) {
                const auto reply = server->client().send("GET", target);
                EXPECT_EQ(reply.status, 404) << target;
                EXPECT_NE(reply.body.find(portal.notFound), std::string::npos) << target;
            }
        }
    }
}

// The service one machine runs for itself has no address a customer could open:
// sharing is refused in words and no token is issued.
TEST_P(PrintedDocuments, WithoutAPublicAddressQuotesAndBillsAreNotShared)
{
    // A fresh server with publicUrl cleared replaces the fixture's, so alice and org are made
    // again on it before any request.
    server = std::make_unique<TestServer>(GetParam(), false,
                                          [](tamarel::server::Config &config) { config.publicUrl.clear(); });
    alice = server->signUpAndIn("alice");
    org = server->createOrganization(alice);
    const auto customerId = customer();
    // 0 and 3 are the quote and the bill, the kinds that can be shared.
    for (const std::size_t index : {0u, 3u}) {
        const auto &kind = printedKinds()[index];
        SCOPED_TRACE(kind.name);
        const auto record = create(kind, customerId);
        const auto shared = in("POST", path(kind, record, "/public-link"));
        // 422 with a readable message, and the record still holds no token afterwards.
        EXPECT_EQ(shared.status, 422);
        EXPECT_EQ(shared.message(), "Public links need Tamarel on a server: attach the PDF instead");
        EXPECT_TRUE(in("GET", path(kind, record)).data("publicToken").empty());
    }
}

// Each test of the suite runs on both backends, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, PrintedDocuments, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
