/*
 * Checks that printed PDFs are rendered once and reused until what they print changes, by watching
 * printedPdfs().renders() as a running count and comparing it with a snapshot taken before each
 * test's own requests. The PdfCache test drives the cache directly with its own render functions,
 * to show that failed renders are not stored and that the byte budget drops the least recently
 * used entry.
 */
#include "support/PrintFixture.h"

#include "server/render/PdfCache.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

namespace {

using namespace tamarel;
using namespace tamarel::test;

// Printed documents are rendered once for as long as nothing they print changes.
class PrintCache : public PrintFixture {
protected:
    // The count is kept across the whole test process, so only a difference from a snapshot says
    // anything about one test.
    static std::size_t renders() { return server::render::printedPdfs().renders(); }
};

TEST_P(PrintCache, ALinkOpenedByManyAtOnceRendersOnceAndAgainAfterANewLetterhead)
{
    const auto customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"}});
    const auto invoice = createInvoice({productLine("2", "150", "0", "fixed", 5)}, "unpaid",
                                       {{"customerId", QString::fromStdString(customer)}});
    ASSERT_EQ(invoice.status, 201) << invoice.body;
    const auto link = "/api/invoices/public/" + invoice.data("publicToken") + "/pdf";
    const auto before = renders();

    std::vector<std::future<Reply>> fetches;
    for (int i = 0; i < 8; ++i) {
        // The eight requests start together so they overlap in the server; link is captured by
        // reference and outlives them, since the futures are drained before this scope ends.
        fetches.push_back(std::async(std::launch::async, [&] { return server->client().send("GET", link); }));
    }
    std::string first;
    for (auto &fetch : fetches) {
        const auto reply = fetch.get();
        ASSERT_EQ(reply.status, 200);
        if (first.empty()) {
            first = reply.body;
        }
        EXPECT_EQ(reply.body, first);
    }
    EXPECT_EQ(in("GET", "/api/invoices/" + invoice.data("_id") + "/preview").body, first)
        << "the member's preview is the same document";
    // Exactly one rendering served the eight public fetches and the preview alike, so both routes
    // reach the same cached PDF.
    EXPECT_EQ(renders() - before, 1u);

    QImage plain(1240, 1754, QImage::Format_RGB32);
    plain.fill(QColor(0xee, 0xf2, 0xf7));
    // A new letterhead changes what the invoice prints, so the same link must render again and
    // give different bytes.
    ASSERT_EQ(call(alice, "PATCH", orgPath("/letterhead"), {{"letterheadImage", pngDataUrl(plain)}}).status, 200);
    const auto again = server->client().send("GET", link);
    ASSERT_EQ(again.status, 200);
    EXPECT_NE(again.body, first);
    EXPECT_EQ(renders() - before, 2u);
}

TEST_P(PrintCache, AChangedDraftIsPrintedWithItsNewFigures)
{
    const auto customer = QString::fromStdString(addCustomer({{"customerDisplayName", "Gulf Star Trading"}}));
    const auto draft = createInvoice({productLine("2", "150", "0", "fixed", 5)}, "draft", {{"customerId", customer}});
    ASSERT_EQ(draft.status, 201) << draft.body;
    const auto preview = "/api/invoices/" + draft.data("_id") + "/preview";
    // 2 × 150 at 5% prints 300 + 15 = 315.00.
    EXPECT_NE(pdfText(in("GET", preview).body).find("315.00"), std::string::npos);

    const auto saved =
        in("PUT", "/api/invoices/" + draft.data("_id"),
           {{"lineItems", QJsonArray{productLine("3", "150", "0", "fixed", 5)}}, {"customerId", customer}});
    ASSERT_EQ(saved.status, 200) << saved.body;
    const auto text = pdfText(in("GET", preview).body);
    // Quantity 3 gives 450 + 22.50 = 472.50; finding it shows the edit was not answered from the
    // earlier cached print.
    EXPECT_NE(text.find("472.50"), std::string::npos) << text;
}

// A rendering that fails is not kept: the next caller renders again.
TEST(PdfCacheRules, AFailedRenderingIsNotKeptAndTheBudgetDropsTheOldest)
{
    server::render::PdfCache cache(10);
    server::render::PrintJob job;
    job.document.number = "INV-1";
    const auto failing = [](const server::render::PrintJob &) -> QByteArray { throw std::runtime_error("no fonts"); };
    EXPECT_THROW(cache.pdf("invoice/o/1/1", job, failing), std::runtime_error);
    const auto rendering = [](const server::render::PrintJob &printed) { return printed.document.number.toUtf8(); };
    EXPECT_EQ(cache.pdf("invoice/o/1/1", job, rendering), "INV-1");
    EXPECT_EQ(cache.pdf("invoice/o/1/1", job, rendering), "INV-1");
    // The failed call counts as a render but stores nothing; the first success is the second
    // render and the repeat is a cache hit.
    EXPECT_EQ(cache.renders(), 2u);

    auto other = job;
    other.document.number = "INV-22";
    cache.pdf("invoice/o/2/1", other, rendering);
    cache.pdf("invoice/o/3/1", other, rendering);
    cache.pdf("invoice/o/1/1", job, rendering);
    // INV-1 is five bytes and INV-22 six, so 11 bytes pass the budget of ten and key 1, least
    // recently used, is dropped; its last request becomes the fifth render.
    EXPECT_EQ(cache.renders(), 5u) << "beyond ten bytes the least recently used went";
}

INSTANTIATE_TEST_SUITE_P(Backends, PrintCache, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
