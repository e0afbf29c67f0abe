/*
 * Checks on both SQLite and PostgreSQL that damaged stored data makes the read endpoints answer
 * 500 and not a document that merely looks right. Each test creates a record through the API.
 * changeStore then opens the same store directly and runs one raw SQL statement bound to the
 * record's id. Finally the endpoints that serve the record are called, and every reply must be an
 * error and must not carry the data.
 */
#include "support/BooksFixture.h"

#include "server/store/Database.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tamarel;
using namespace tamarel::test;

// What the service keeps but can no longer read whole is a failure the caller
// hears of, never an answer that looks right.
class LoudFailures : public BooksFixture {
protected:
    void changeStore(const std::string &sql, const std::string &id)
    {
        // The SQLite file lives in the test server's data directory. PostgreSQL is reached through
        // the shared test URL, so the statement hits the very rows the service reads.
        const auto location =
            GetParam() == Backend::Sqlite ? (server->dataDir() / "tamarel.db").string() : postgresUrl();
        const auto database = server::store::Database::open(location, 1);
        // The statement has exactly one placeholder, which is bound to the id.
        database->write([&](server::store::Session &session) { session.execute(sql, {id}); });
    }
};

TEST_P(LoudFailures, AnInvoiceWithoutItsStoredAmountsIsAnErrorNeverAPdf)
{
    const auto customer = addCustomer({{"customerDisplayName", "Gulf Star Trading"}});
    const auto invoice = createInvoice({productLine("2", "150", "0", "fixed", 5)}, "unpaid",
                                       {{"customerId", QString::fromStdString(customer)}});
    ASSERT_EQ(invoice.status, 201) << invoice.body;
    const auto id = invoice.data("_id");
    // Only the invoice's amounts row goes. The invoice itself stays, so lookups still find it and
    // must fail when they assemble the figures.
    changeStore("DELETE FROM invoice_amounts WHERE invoice_id = ?", id);

    // The public route is sent through the bare client, with the invoice's token and no sign-in
    // headers, so the unauthenticated path is covered as well.
    for (const auto &reply :
         {in("GET", "/api/invoices/" + id + "/pdf"), in("GET", "/api/invoices/" + id + "/preview"),
          server->client().send("GET", "/api/invoices/public/" + invoice.data("publicToken") + "/pdf")}) {
        // Only the first 40 bytes go into the failure message, so a PDF returned by mistake does
        // not flood the log.
        EXPECT_EQ(reply.status, 500) << reply.body.substr(0, 40);
        EXPECT_FALSE(reply.body.starts_with("%PDF-"));
    }
}

TEST_P(LoudFailures, AStoredDocumentThatReadsBackShortIsAnErrorNotAPartOfTheFile)
{
    // The multipart body is built by hand: one part named file, closed by the boundary followed by
    // two dashes.
    const std::string boundary = "tamarel-boundary";
    const std::string body = "--" + boundary +
                             "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"licence.pdf\"\r\n"
                             "Content-Type: application/pdf\r\n\r\n%PDF-1.4 a trade licence\r\n--" +
                             boundary + "--\r\n";
    auto headers = inOrganization(alice.token, org);
    headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
    const auto uploaded = server->client().send("POST", "/api/documents/upload", body, headers);
    ASSERT_EQ(uploaded.status, 201) << uploaded.body;
    const auto id = uploaded.data("_id");
    EXPECT_EQ(in("GET", "/api/documents/" + id).body, "%PDF-1.4 a trade licence");

    // Both functions count from 1, so the stored bytes become their first 8: "%PDF-1.4". A reply
    // of exactly those bytes would be the truncated file passed off as whole.
    changeStore(GetParam() == Backend::Sqlite ? "UPDATE files SET data = substr(data, 1, 8) WHERE id = ?"
                                              : "UPDATE files SET data = substring(data from 1 for 8) WHERE id = ?",
                id);
    // The direct download and the proxy route read the same stored bytes, and each must fail.
    for (const auto &target : {"/api/documents/" + id, "/api/documents/proxy?id=" + id}) {
        const auto reply = in("GET", target);
        EXPECT_EQ(reply.status, 500) << target;
        EXPECT_NE(reply.body, "%PDF-1.4") << target;
    }
}

// The name generator turns each backend into a readable test-name suffix.
INSTANTIATE_TEST_SUITE_P(Backends, LoudFailures, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
