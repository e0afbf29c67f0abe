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

constexpr std::int64_t kHourMs = 60LL * 60 * 1000;

// Invoices sent through each kind of mail transport, or none.
class MailOutbox : public BooksFixture {
protected:
    // Each test starts its own service, with its own mail settings.
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres && postgresUrl().empty()) {
            GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
        }
    }

    void start(const std::function<void(tamarel::server::Config &)> &adjust)
    {
        server = std::make_unique<TestServer>(GetParam(), false, adjust);
        alice = server->signUpAndIn("alice");
        org = server->createOrganization(alice);
    }

    std::string draftFor(const std::string &email)
    {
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

    void deliverDue() { server->application().mailer().deliverDue(); }
};

TEST_P(MailOutbox, WithoutATransportSendingIsRefusedAndNothingIsIssued)
{
    start([](tamarel::server::Config &config) { config.mailFolder.clear(); });
    const auto id = draftFor("ap@desertrose.ae");
    const auto sent = in("POST", "/api/invoices/" + id + "/send", {});
    EXPECT_EQ(sent.status, 422);
    EXPECT_EQ(sent.message(), "E-mail is not set up for this organization");
    EXPECT_EQ(in("GET", "/api/invoices/" + id).data("status"), "draft") << "nothing was issued for a mail not sent";
    EXPECT_EQ(server->client().send("POST", "/api/auth/forgot-password", QJsonObject{{"userId", "alice"}}).status, 422);

    // An invitation stands without mail: its link is the manager's to share.
    const auto invited = call(alice, "POST", orgPath("/invite"), {{"userId", "bob@example.com"}, {"role", "member"}});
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
    server->clock().advance(60'000);
    const auto reminded = in("POST", "/api/invoices/" + id + "/send-reminder", {{"toEmail", "cfo@desertrose.ae"}});
    ASSERT_EQ(reminded.status, 200) << reminded.body;
    EXPECT_EQ(reminded.message(), "Payment reminder sent");
    EXPECT_EQ(mailHistory(id),
              (std::vector<std::string>{"Sent to ap@desertrose.ae | Sent", "Sent to cfo@desertrose.ae | Sent"}));
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::directory_iterator(server->dataDir() / "outbox")) {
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
    std::filesystem::remove_all(outbox);
    std::ofstream(outbox) << "a file where the folder was";
    const auto id = draftFor("ap@desertrose.ae");
    const auto sent = in("POST", "/api/invoices/" + id + "/send", {});
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_EQ(sent.message(), "Invoice queued for sending");
    EXPECT_EQ(sent.data("mailStatus"), "Queued");
    EXPECT_EQ(sent.data("mailError"), "the mail folder could not be written");
}

// A mail server that refuses the recipient: the message is tried five times, spaced
// out, then told as failed with the server's reason, and may be tried again.
TEST_P(MailOutbox, ARefusedMessageIsRetriedThenToldAsFailedAndCanBeSentAgain)
{
    ScriptedSmtpPeer peer;
    peer.refuseRecipient("ap@desertrose.ae");
    start([&](tamarel::server::Config &config) {
        config.mailFolder.clear();
        config.smtp.url = peer.url();
    });
    const auto id = draftFor("ap@desertrose.ae");
    const auto sent = in("POST", "/api/invoices/" + id + "/send", {});
    ASSERT_EQ(sent.status, 200) << sent.body;
    EXPECT_NE(sent.message(), "Invoice sent successfully");

    deliverDue();
    EXPECT_EQ(mailStatus(id), "Queued") << "four more tries to come";
    EXPECT_FALSE(in("GET", "/api/invoices/" + id).data("mailError").empty());
    for (int pause = 0; pause < 4; ++pause) {
        server->clock().advance(kHourMs);
        deliverDue();
    }
    const auto failed = mailStatus(id);
    EXPECT_TRUE(failed.starts_with("Failed: ")) << failed;
    EXPECT_NE(failed.find("550"), std::string::npos) << "the server's reply is the reason: " << failed;
    ASSERT_EQ(mailHistory(id).size(), 1u);
    EXPECT_EQ(mailHistory(id).front(), "Sent to ap@desertrose.ae | " + failed);

    const auto mailId = in("GET", "/api/invoices/" + id).data("mailId");
    EXPECT_EQ(in("POST", "/api/invoices/" + id + "/mail/unknown/retry").status, 404);
    const auto again = in("POST", "/api/invoices/" + id + "/mail/" + mailId + "/retry");
    ASSERT_EQ(again.status, 200) << again.body;
    deliverDue();
    EXPECT_EQ(mailStatus(id), "Queued") << "tries renewed after a retry";
    EXPECT_EQ(in("POST", "/api/invoices/" + id + "/mail/" + mailId + "/retry").status, 404)
        << "only a failed message is sent again";
}

TEST_P(MailOutbox, AnOrganizationSendsAtMostItsHourlyShare)
{
    start([](tamarel::server::Config &config) { config.mailPerOrganizationHour = 2; });
    const auto inviteStranger = [&](int n) {
        return call(
            alice, "POST", orgPath("/invite"),
            {{"userId", QString::fromStdString("stranger" + std::to_string(n) + "@example.com")}, {"role", "member"}});
    };
    EXPECT_EQ(inviteStranger(1).status, 201);
    EXPECT_EQ(inviteStranger(2).status, 201);
    EXPECT_EQ(inviteStranger(3).status, 429);
    const auto id = draftFor("ap@desertrose.ae");
    EXPECT_EQ(in("POST", "/api/invoices/" + id + "/send", {}).status, 429);
    EXPECT_EQ(in("GET", "/api/invoices/" + id).data("status"), "draft");
    server->clock().advance(kHourMs);
    EXPECT_EQ(inviteStranger(4).status, 201);
}

INSTANTIATE_TEST_SUITE_P(Backends, MailOutbox, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend> &each) { return backendName(each.param); });

// The outbox outlives the process: what a stopped or crashed service left queued is
// delivered by the next one, once the dead process's hold on it has run out.
class OutboxAcrossRestarts : public testing::TestWithParam<Backend> {};

TEST_P(OutboxAcrossRestarts, MailLeftQueuedIsDeliveredByTheNextStart)
{
    if (GetParam() == Backend::Postgres && postgresUrl().empty()) {
        GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
    }
    namespace store = tamarel::server::store;
    namespace mail = tamarel::server::mail;
    const auto folder = std::filesystem::temp_directory_path() / ("tamarel-outbox-" + tamarel::server::randomId());
    const auto location = GetParam() == Backend::Sqlite ? (folder / "t.db").string() : postgresUrl();
    const auto db = store::Database::open(location, 2);
    ManualClock clock;
    const auto now = clock.nowMs();
    const auto held = tamarel::server::randomId();
    const auto free = tamarel::server::randomId();
    db->write([&](store::Session &session) {
        mail::insertMail(session, {free, {}, {}, "left@example.com"}, "Subject: left queued\r\n\r\nhello\r\n", now);
        mail::insertMail(session, {held, {}, {}, "held@example.com"}, "Subject: held\r\n\r\nhello\r\n", now);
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
        mail::Mailer next(config, *db, clock);
        next.deliverDue();
        EXPECT_EQ(statusOf(free), "sent");
        EXPECT_EQ(statusOf(held), "queued") << "another process may still be sending it";
        clock.advance(5 * 60 * 1000);
        next.deliverDue();
        EXPECT_EQ(statusOf(held), "sent");
    }
    // Other tests' mail may share a PostgreSQL database: only these two are looked for.
    std::string delivered;
    for (const auto &entry : std::filesystem::directory_iterator(folder / "outbox")) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        delivered += text.str();
    }
    EXPECT_NE(delivered.find("Subject: left queued"), std::string::npos);
    EXPECT_NE(delivered.find("Subject: held"), std::string::npos);
    db->write([&](store::Session &session) {
        session.execute("DELETE FROM mail_outbox WHERE id IN (?, ?)", {free, held});
    });
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Backends, OutboxAcrossRestarts, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend> &each) { return backendName(each.param); });

} // namespace
