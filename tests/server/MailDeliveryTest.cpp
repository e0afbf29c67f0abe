/*
 * Exercises outgoing mail against ScriptedSmtpPeer, a local SMTP server that records each
 * conversation's commands and the mails it accepts. MailThroughSmtp starts a whole Application
 * with one-time codes on and its SMTP pointed at the peer. Its test then follows a sign-in: the
 * code e-mailed to the account is read out of the mail and used to verify. SmtpDelivery instead
 * calls deliverBySmtp directly for three cases. It checks what the call reports, what the peer
 * received, and that with a login configured no AUTH or MAIL command and no form of the password
 * goes over the plain conversation.
 */
#include "support/ScriptedSmtpPeer.h"
#include "support/TestServer.h"

#include "server/app/Application.h"
#include "server/core/Config.h"
#include "server/core/Encoding.h"
#include "server/mail/MailMessage.h"
#include "server/mail/SmtpDelivery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <regex>

namespace {

using namespace tamarel;
using namespace tamarel::test;
namespace fs = std::filesystem;

// The same device id goes to signin and to verify-otp, so the code is checked for the device it
// was issued to.
constexpr const char *kDevice = "device-5b2e8c1d9a7f4e30";

// The verb of an SMTP command line, in capitals.
std::string verbOf(const std::string &command)
{
    // The verb ends at the first space or colon: "mail FROM:<a@b>" gives "MAIL". A line with
    // neither separator is taken whole.
    auto verb = command.substr(0, command.find_first_of(" :"));
    std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return std::toupper(c); });
    return verb;
}

// The service with one-time codes on and its mail going through SMTP to the peer.
class MailThroughSmtp : public testing::Test {
protected:
    void SetUp() override
    {
        // randomId keeps parallel runs apart, and TearDown deletes the directory.
        dataDir_ = fs::temp_directory_path() / ("tamarel-mail-" + server::randomId());
        server::Config config;
        // Port 0 lets the system choose a free port. The client is built from what start returns.
        config.listenPort = 0;
        config.dataDir = dataDir_;
        config.database = (dataDir_ / "tamarel.db").string();
        config.threads = 2;
        config.smtp.url = peer.url();
        // The peer and the clock are declared before application_, so they outlive it even without
        // TearDown's reset.
        application_ = std::make_unique<server::Application>(config, clock_);
        client = HttpClient(application_->start(false));
    }

    void TearDown() override
    {
        // The application is released first, so its database is closed before its files are
        // removed. Errors from remove_all go into ec and are ignored.
        application_.reset();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }

    ScriptedSmtpPeer peer;
    HttpClient client{0};

private:
    ManualClock clock_;
    fs::path dataDir_;
    std::unique_ptr<server::Application> application_;
};

TEST_F(MailThroughSmtp, ASignInCodeReachesItsOwnerAndSignsIn)
{
    const auto account = signUp(client, "dana");
    const auto signIn = client.send("POST", "/api/auth/signin",
                                    QJsonObject{{"userId", QString::fromStdString(account.userId)},
                                                {"password", QString::fromStdString(account.password)},
                                                {"deviceId", kDevice}});
    ASSERT_TRUE(signIn.json.value("otpRequired").toBool()) << signIn.body;

    // An empty result means the peer saw no connection carrying mail.
    const auto conversation = peer.nextConversation();
    ASSERT_TRUE(conversation) << "no mail came";
    ASSERT_EQ(conversation->mails.size(), 1u);
    const auto &mail = conversation->mails.front();
    EXPECT_EQ(mail.from, "<no-reply@tamarel.ae>");
    // Envelope addresses carry the angle brackets of the SMTP commands. The To header carries the
    // bare address.
    EXPECT_EQ(mail.recipients, std::vector<std::string>{"<" + account.email + ">"});
    EXPECT_NE(mail.text.find("\r\nTo: " + account.email + "\r\n"), std::string::npos) << mail.text;
    EXPECT_NE(mail.text.find("\r\nSubject: Your Tamarel sign-in code\r\n"), std::string::npos) << mail.text;
    EXPECT_NE(mail.text.find("Hello " + account.userId + ",\r\n"), std::string::npos) << mail.text;

    // The code in the body is the one the service waits for.
    std::smatch code;
    // The code must be exactly six digits on its own line, indented by four spaces after a blank
    // line. code[1] is that capture.
    ASSERT_TRUE(std::regex_search(mail.text, code, std::regex(R"(Your code is:\r\n\r\n    (\d{6})\r\n)"))) << mail.text;
    const auto verified = client.send("POST", "/api/auth/verify-otp",
                                      QJsonObject{{"userId", QString::fromStdString(account.userId)},
                                                  {"otp", QString::fromStdString(code[1])},
                                                  {"deviceId", kDevice}});
    EXPECT_EQ(verified.status, 200) << verified.body;
    EXPECT_FALSE(verified.json.value("token").toString().isEmpty());
}

// One message handed straight to the peer, as the mailer's sending thread does.
struct DeliveryCase {
    const char *name;
    bool recipientRefused;
    bool withLogin;
    bool delivered;
};

// gtest prints the case by its name in failure output rather than dumping the struct's bytes.
void PrintTo(const DeliveryCase &c, std::ostream *out)
{
    *out << c.name;
}

class SmtpDelivery : public testing::TestWithParam<DeliveryCase> {
protected:
    ScriptedSmtpPeer peer;
};

TEST_P(SmtpDelivery, ReportsWhatTheServerTookAndNeverSendsALoginInClear)
{
    const auto &c = GetParam();
    const std::string to = "buyer@gulfstar.ae";
    const std::string password = "smtp-password-7Qx";
    if (c.recipientRefused) {
        peer.refuseRecipient(to);
    }
    server::SmtpSettings smtp;
    smtp.url = peer.url();
    if (c.withLogin) {
        smtp.user = "mailer@tamarel.ae";
        smtp.password = password;
    }
    // A fixed timestamp keeps the formatted message identical for the later comparison with what
    // the peer received.
    const auto text = server::mail::formatMessage({to, "Invoice INV-0001", "Please find your invoice."}, smtp.from,
                                                  1'780'000'000'000);

    // An empty return means the mail was handed over. Any text is a failure report.
    EXPECT_EQ(server::mail::deliverBySmtp(smtp, to, text).empty(), c.delivered);

    const auto conversation = peer.nextConversation();
    ASSERT_TRUE(conversation) << "the mailer never connected";
    // Even a refused case must have opened a conversation; it just ends with no mail accepted.
    EXPECT_EQ(conversation->mails.size(), c.delivered ? 1u : 0u);
    if (c.delivered) {
        EXPECT_EQ(conversation->mails.front().text, text);
        EXPECT_EQ(conversation->mails.front().recipients, std::vector<std::string>{"<" + to + ">"});
    }
    // With a login set, the delivery must stop before AUTH and MAIL. Neither the password nor its
    // base64 form, which AUTH exchanges carry, may appear in any command line.
    if (c.withLogin) {
        for (const auto &command : conversation->commands) {
            EXPECT_NE(verbOf(command), "AUTH") << "a login went out over plain SMTP";
            EXPECT_NE(verbOf(command), "MAIL") << "mail went out without the TLS the login needs";
            EXPECT_EQ(command.find(password), std::string::npos);
            EXPECT_EQ(command.find(server::base64Encode(password)), std::string::npos);
        }
    }
}

// The three cases cover an accepted mail, a refused recipient, and a login with no way to protect
// it.
INSTANTIATE_TEST_SUITE_P(Cases, SmtpDelivery,
                         testing::Values(DeliveryCase{"AcceptedWithoutLogin", false, false, true},
                                         DeliveryCase{"RecipientRefused", true, false, false},
                                         DeliveryCase{"LoginWithoutTls", false, true, false}),
                         [](const auto &c) { return std::string(c.param.name); });

} // namespace
