/*
 * Tests invoice and reminder mail through the outbox on both backends. The transports covered are
 * none at all, a mail folder that receives each message as a file, a folder that cannot be
 * written, SMTP to a scripted peer, and a service with no public address. Each test first calls
 * start with its own config change; that builds a TestServer, signs alice up and creates her
 * organization. draftFor then adds a customer with an e-mail and a draft invoice to send. Results
 * are read back through attachmentsOf, mailHistory and mailStatus. OutboxAcrossRestarts skips the
 * HTTP layer and drives the store and a Mailer directly, showing that a claimed row waits until
 * its claim runs out.
 */
#include "support/BooksFixture.h"

#include "support/ScriptedSmtpPeer.h"

#include "server/app/Application.h"
#include "server/core/Config.h"
#include "server/core/Encoding.h"
#include "server/mail/MailOutbox.h"
#include "server/mail/Mailer.h"
#include "server/store/Database.h"

#include <QJsonArray>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace tamarel::test;

// Advancing the manual clock by an hour makes the queued message due when deliverDue runs next.
constexpr std::int64_t kHourMs = 60LL * 60 * 1000;

struct Attachment {
    std::string fileName;
    std::string bytes;
};

// The files of a multipart message, each decoded from its base64 part.
std::vector<Attachment> attachmentsOf(const std::string &message)
{
    std::vector<Attachment> files;
    const std::string marker = "Content-Disposition: attachment; filename=\"";
    for (auto at = message.find(marker); at != std::string::npos; at = message.find(marker, at + 1)) {
        const auto nameStart = at + marker.size();
        const auto name = message.substr(nameStart, message.find('"', nameStart) - nameStart);
        const auto bodyStart = message.find("\r\n\r\n", at) + 4;
        const auto bodyEnd = message.find("\r\n--", bodyStart);
        std::string encoded;
        for (const char c : message.substr(bodyStart, bodyEnd - bodyStart)) {
            if (c != '\r' && c != '\n') {
                encoded += c;
            }
        }
        files.push_back({name, tamarel::server::base64Decode(encoded).value_or("not base64")});
    }
    return files;
}

std::string readFile(const std::filesystem::path &path)
{
    // Binary mode keeps the CRLF line ends exactly as the mailer wrote them.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Invoices sent through each kind of mail transport, or none.
class MailOutbox : public BooksFixture {
protected:
    // Each test starts its own service, with its own mail settings.
    void SetUp() override
    {
        // A skip in SetUp also skips the test body, so no service is started for a PostgreSQL run
        // without a URL.
        if (GetParam() == Backend::Postgres && postgresUrl().empty()) {
            GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
        }
    }

    // SetUp starts no service here, so every test must call start before it uses in or call.
    // adjust edits the Config before the server is built.
    void start(const std::function<void(tamarel::server::Config &)> &adjust)
    {
        server = std::make_unique<TestServer>(GetParam(), false, adjust);
        alice = server->signUpAndIn("alice");
        org = server->createOrganization(alice);
    }

    std::string draftFor(const std::string &email)
    {
        // The customer's e-mail gives /send an address without one in the request.
        const auto customer =
            addCustomer({{"customerDisplayName", "Desert Rose"}, {"customerEmail", QString::fromStdString(email)}});
        const auto draft = createInvoice({productLine("1", "100", "0", "fixed", 5)}, "draft",
                                         {{"customerId", QString::fromStdString(customer)}});
        EXPECT_EQ(draft.status, 201) << draft.body;
        return draft.data("_id");
    }

    // The invoice's e-mail entries of its history: "<action> | <note>".
    std::vector<std::string> mailHistory(const std::string &id)
    {
        std::vector<std::string> entries;
        for (const auto &entry : in("GET", "/api/invoices/" + id + "/history").json.value("data").toArray()) {
            const auto object = entry.toObject();
            if (object.contains("mailStatus")) {
                entries.push_back(object.value("action").toString().toStdString() + " | " +
                                  object.value("note").toString().toStdString());
            }
        }
        return entries;
    }

    std::string mailStatus(const std::string &id) { return in("GET", "/api/invoices/" + id).data("mailStatus"); }

    // The mailer's due deliveries run at once on the test thread, with no background timing to
    // wait on.
    void deliverDue() { server->application().mailer().deliverDue(); }
};

TEST_P(MailOutbox, WithoutATransportSendingIsRefusedAndNothingIsIssued)
{
    // Clearing the mail folder, with no SMTP set, leaves no transport. Both the invoice and the
    // password reset are then refused with 422.
    start([](tamarel::server::Config &config) { config.mailFolder.clear(); });
    const auto id = draftFor("ap@desertrose.ae");
    const auto sent = in("POST", "/api/invoices/" + id + "/send", {});
    EXPECT_EQ(sent.status, 422);
    EXPECT_EQ(sent.message(), "E-mail is not set up for this organization");
    EXPECT_EQ(in("GET", "/api/invoices/" + id).data("status"), "draft") << "nothing was issued for a mail not sent";
    EXPECT_EQ(server->client().send("POST", "/api/auth/forgot-password", QJsonObject{{"userId", "alice"}}).status, 422);

    // An invitation stands without mail: its link is the manager's to share.
    const auto invited = call(alice, "POST", orgPath("/invite"), {{"userId", "bob@example.com"}, {"role", "member"}});
    // The invitation still succeeds with 201. Its message carries the mail notice, and no outbox
    // folder is created.
    EXPECT_EQ(invited.status, 201) << invited.body;
    EXPECT_NE(invited.message().find("E-mail is not set up for this organization"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(server->dataDir() / "outbox"));
}

TEST_P(MailOutbox, TheMailFolderTakesAMessageBeforeTheAnswerAndTheInvoiceSaysSent)
{
    start([](tamarel::server::Config &) {});
    const auto id = draftFor("ap@desertrose.ae");
    const auto sent = in("POST", "/api/invoices/" + id + "/send", {});
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(sent.message(), "Invoice sent successfully");
    EXPECT_EQ(sent.data("mailStatus"), "Sent");
    EXPECT_EQ(mailStatus(id), "Sent");
    EXPECT_EQ(mailHistory(id), std::vector<std::string>{"Sent to ap@desertrose.ae | Sent"});
    // The reminder goes a minute later on the manual clock, and history lists it after the
    // invoice's own entry.
    server->clock().advance(60'000);
    const auto reminded = in("POST", "/api/invoices/" + id + "/send-reminder", {{"toEmail", "cfo@desertrose.ae"}});
    ASSERT_EQ(reminded.status, 200) << reminded.body;
    EXPECT_EQ(reminded.message(), "Payment reminder sent");
    EXPECT_EQ(mailHistory(id),
              (std::vector<std::string>{"Sent to ap@desertrose.ae | Sent", "Sent to cfo@desertrose.ae | Sent"}));
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(server->dataDir() / "outbox")) {
        // Only .eml files are counted, but every file in the folder must state the amount due:
        // both the invoice and the reminder.
        files += entry.path().extension() == ".eml";
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        EXPECT_NE(text.str().find("Amount due: AED 105.00\r\n"), std::string::npos) << text.str();
    }
    EXPECT_EQ(files, 2u);
}

// A mail folder that cannot be written is a failed try with its reason, never a
// message taken for sent.
TEST_P(MailOutbox, AMailFolderThatCannotBeWrittenIsToldNotHidden)
{
    start([](tamarel::server::Config &) {});
    const auto outbox = server->dataDir() / "outbox";
    // A regular file where the folder was makes writing a message fail. The send still answers
    // 200, with the mail queued and its reason given.
    std::filesystem::remove_all(outbox);
    std::ofstream(outbox) << "a file where the folder was";
    const auto id = draftFor("ap@desertrose.ae");
    const auto sent = in("POST", "/api/invoices/" + id + "/send", {});
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(sent.message(), "Invoice queued for sending");
    EXPECT_EQ(sent.data("mailStatus"), "Queued");
    EXPECT_EQ(sent.data("mailError"), "the mail folder could not be written");

    // The next try sends what was queued, the PDF included: nothing is drawn again.
    std::filesystem::remove(outbox);
    std::filesystem::create_directories(outbox);
    server->clock().advance(kHourMs);
    deliverDue();
    EXPECT_EQ(mailStatus(id), "Sent");
    std::vector<std::string> messages;
    for (const auto &entry : std::filesystem::directory_iterator(outbox)) {
        messages.push_back(readFile(entry.path()));
    }
    ASSERT_EQ(messages.size(), 1u);
    const auto files = attachmentsOf(messages.front());
    ASSERT_EQ(files.size(), 1u) << messages.front();
    EXPECT_TRUE(files.front().bytes.starts_with("%PDF")) << files.front().bytes.substr(0, 16);
}

// Sent through SMTP, an invoice carries its PDF whatever the setting; its public link
// is in the text only when customers can reach the service.
TEST_P(MailOutbox, ASentInvoiceCarriesItsPdfAndItsLinkOnlyFromAServerWithAPublicAddress)
{
    ScriptedSmtpPeer peer;
    // With the mail folder cleared, the scripted peer is the only transport.
    start([&](tamarel::server::Config &config) {
        config.mailFolder.clear();
        config.smtp.url = peer.url();
    });
    const auto id = draftFor("ap@desertrose.ae");
    const auto sent = in("POST", "/api/invoices/" + id + "/send", {});
    ASSERT_EQ(sent.status, 200) << sent.body;
    const auto conversation = peer.nextConversation();
    ASSERT_TRUE(conversation) << "no mail came";
    ASSERT_EQ(conversation->mails.size(), 1u);
    const auto &text = conversation->mails.front().text;
    EXPECT_NE(text.find("\r\nContent-Type: multipart/mixed; boundary=\""), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("Please find invoice " + sent.data("invoiceNumber") + " attached."), std::string::npos);
    const auto files = attachmentsOf(text);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files.front().fileName, "invoice-" + sent.data("invoiceNumber") + ".pdf");
    EXPECT_TRUE(files.front().bytes.starts_with("%PDF")) << files.front().bytes.substr(0, 16);
    // The link is built from the test server's configured public address and the invoice's token,
    // and sits on a line of its own.
    EXPECT_NE(text.find("https://erp.example.ae/invoice/public/" + sent.data("publicToken") + "\r\n"),
              std::string::npos)
        << text.substr(0, 1200);
}

// A reminder asks to be paid for an invoice the customer may no longer have: it
// carries the same PDF as the invoice's own e-mail.
TEST_P(MailOutbox, AReminderCarriesTheInvoicePdf)
{
    // The public address is cleared but the default mail folder stays, so both mails land as files
    // in the data directory.
    start([](tamarel::server::Config &config) { config.publicUrl.clear(); });
    const auto id = draftFor("ap@desertrose.ae");
    const auto sent = in("POST", "/api/invoices/" + id + "/send", {});
    ASSERT_EQ(sent.status, 200) << sent.body;
    const auto reminded = in("POST", "/api/invoices/" + id + "/send-reminder", {{"toEmail", "cfo@desertrose.ae"}});
    ASSERT_EQ(reminded.status, 200) << reminded.body;
    EXPECT_EQ(reminded.message(), "Payment reminder sent");

    std::vector<std::string> reminders;
    for (const auto &entry : std::filesystem::directory_iterator(server->dataDir() / "outbox")) {
        const auto message = readFile(entry.path());
        // The invoice's own mail shares the folder, so the reminder is picked out by its subject.
        if (message.find("Subject: Payment reminder: invoice " + sent.data("invoiceNumber")) != std::string::npos) {
            reminders.push_back(message);
        }
    }
    ASSERT_EQ(reminders.size(), 1u);
    EXPECT_NE(reminders.front().find("To: cfo@desertrose.ae"), std::string::npos) << reminders.front().substr(0, 600);
    const auto files = attachmentsOf(reminders.front());
    ASSERT_EQ(files.size(), 1u) << reminders.front().substr(0, 1200);
    EXPECT_EQ(files.front().fileName, "invoice-" + sent.data("invoiceNumber") + ".pdf");
    EXPECT_TRUE(files.front().bytes.starts_with("%PDF")) << files.front().bytes.substr(0, 16);
}

// The service one machine runs for itself: no link anyone else could open, the PDF all the same.
TEST_P(MailOutbox, WithoutAPublicAddressTheInvoiceGoesWithItsPdfAndNoLink)
{
    start([](tamarel::server::Config &config) { config.publicUrl.clear(); });
    const auto id = draftFor("ap@desertrose.ae");
    const auto sent = in("POST", "/api/invoices/" + id + "/send", {});
    ASSERT_EQ(sent.status, 200) << sent.body;
    std::vector<std::string> messages;
    for (const auto &entry : std::filesystem::directory_iterator(server->dataDir() / "outbox")) {
        messages.push_back(readFile(entry.path()));
    }
    ASSERT_EQ(messages.size(), 1u);
    // With no public address, "/public/" appears nowhere in the message.
    EXPECT_EQ(messages.front().find("/public/"), std::string::npos) << messages.front().substr(0, 1200);
    const auto files = attachmentsOf(messages.front());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.front().bytes.starts_with("%PDF"));

    // Both methods of the public-link route are refused with the same message.
    for (const auto *method : {"GET", "POST"}) {
        const auto shared = in(method, "/api/invoices/" + id + "/public-link");
        EXPECT_EQ(shared.status, 422) << method;
        EXPECT_EQ(shared.message(), "Public links need Tamarel on a server: attach the PDF instead") << method;
    }
    // The token given at send time is still the stored one after the refusals.
    EXPECT_EQ(in("GET", "/api/invoices/" + id).data("publicToken"), sent.data("publicToken"))
        << "a refused link changes nothing";
}

INSTANTIATE_TEST_SUITE_P(Backends, MailOutbox, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend> &each) { return backendName(each.param); });

// The outbox outlives the process: what a stopped or crashed service left queued is
// delivered by the next one, once the dead process's hold on it has run out.
class OutboxAcrossRestarts : public testing::TestWithParam<Backend> {};

TEST_P(OutboxAcrossRestarts, MailLeftQueuedIsDeliveredByTheNextStart)
{
    // No TestServer runs here: an open Database and a Mailer built on it play the next start.
    if (GetParam() == Backend::Postgres && postgresUrl().empty()) {
        GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
    }
    namespace store = tamarel::server::store;
    namespace mail = tamarel::server::mail;
    const auto folder = std::filesystem::temp_directory_path() / ("tamarel-outbox-" + tamarel::server::randomId());
    const auto location = GetParam() == Backend::Sqlite ? (folder / "t.db").string() : postgresUrl();
    // The SQLite file lives in the test's own temporary folder.
    const auto db = store::Database::open(location, 2);
    ManualClock clock;
    const auto now = clock.nowMs();
    const auto held = tamarel::server::randomId();
    const auto free = tamarel::server::randomId();
    db->write([&](store::Session &session) {
        // Both rows are queued at the same time, now, so only the claim set next tells them apart.
        mail::insertMail(session, {free, {}, {}, "left@example.com"}, "Subject: left queued\r\n\r\nhello\r\n", now);
        mail::insertMail(session, {held, {}, {}, "held@example.com"}, "Subject: held\r\n\r\nhello\r\n", now);
        // claimed_until lies five minutes ahead, marking the held row as taken by another process.
        // The free row has no claim.
        session.execute("UPDATE mail_outbox SET claimed_until = ? WHERE id = ?", {now + 5 * 60 * 1000, held});
    });
    const auto statusOf = [&](const std::string &id) {
        return db->read([&](store::Session &session) {
            return session.query("SELECT status FROM mail_outbox WHERE id = ?", {id}).front().text(0);
        });
    };

    tamarel::server::Config config;
    config.mailFolder = folder / "outbox";
    {
        // The Mailer shares the test's database and clock. Its block ends before the folder is
        // read.
        mail::Mailer next(config, *db, clock);
        next.deliverDue();
        EXPECT_EQ(statusOf(free), "sent");
        // The first run sends only the unclaimed row.
        EXPECT_EQ(statusOf(held), "queued") << "another process may still be sending it";
        // Advancing exactly five minutes makes now equal claimed_until, and the held row is then
        // sent. A claim therefore no longer holds once its time is reached.
        clock.advance(5 * 60 * 1000);
        next.deliverDue();
        EXPECT_EQ(statusOf(held), "sent");
    }
    // Other tests' mail may share a PostgreSQL database: only these two are looked for.
    std::string delivered;
    // Every file's text goes into one string, and each subject is searched for within it.
    for (const auto &entry : std::filesystem::directory_iterator(folder / "outbox")) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        delivered += text.str();
    }
    EXPECT_NE(delivered.find("Subject: left queued"), std::string::npos);
    EXPECT_NE(delivered.find("Subject: held"), std::string::npos);
    // Only the two rows inserted here are deleted, since the PostgreSQL table may hold other
    // tests' mail. The temporary folder is removed after.
    db->write([&](store::Session &session) {
        session.execute("DELETE FROM mail_outbox WHERE id IN (?, ?)", {free, held});
    });
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Backends, OutboxAcrossRestarts, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend> &each) { return backendName(each.param); });

} // namespace
