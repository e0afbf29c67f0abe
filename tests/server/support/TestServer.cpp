#include "TestServer.h"

#include "server/app/Application.h"
#include "server/core/Config.h"
#include "server/core/Encoding.h"

#include <sodium.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace tamarel::test {

namespace fs = std::filesystem;

std::string backendName(Backend backend)
{
    return backend == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

std::string postgresUrl()
{
    const char *url = std::getenv("TAMAREL_TEST_PG_URL");
    return url ? url : "";
}

TestServer::TestServer(Backend backend, bool otp)
    : TestServer(backend, otp, [](server::Config &) {})
{
}

TestServer::TestServer(Backend backend, bool otp, const std::function<void(server::Config &)> &adjust)
{
    // libsodium must be ready before randomId and randombytes_uniform are called below; a second
    // initialisation returns 1, which passes this check.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium did not start");
    }
    dataDir_ = fs::temp_directory_path() / ("tamarel-test-" + server::randomId());
    server::Config config;
    config.listenHost = "127.0.0.1";
    // Port 0 lets the system choose a free port, and start returns the one actually in use.
    config.listenPort = 0;
    config.dataDir = dataDir_;
    // A PostgreSQL run shares one database with other tests, unlike the per-server SQLite file.
    config.database = backend == Backend::Sqlite ? (dataDir_ / "tamarel.db").string() : postgresUrl();
    config.otp = otp;
    config.threads = 2;
    config.mailFolder = dataDir_ / "outbox";
    // A team server's public address: links to shared documents start with it.
    config.publicUrl = "https://erp.example.ae";
    // Tests run the daily backups themselves, at the times they choose.
    config.scheduledBackups = false;
    // The test's adjustments run last, so they can override any of the defaults above.
    adjust(config);
    // clock_ is declared before application_, so it is destroyed after it and stays valid for the
    // application's whole life.
    application_ = std::make_unique<server::Application>(config, clock_);
    port_ = application_->start(false);
    // The service's limits per address outlive one test in a shared database;
    // each test server's calls come from an address of their own.
    source_ = "127." + std::to_string(1 + randombytes_uniform(254)) + "." + std::to_string(randombytes_uniform(256)) +
              "." + std::to_string(1 + randombytes_uniform(254));
}

TestServer::~TestServer()
{
    // The application is stopped first so nothing is still writing to the folder; the error_code
    // overload keeps a failed removal from throwing in a destructor.
    application_.reset();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
}

std::vector<std::string> TestServer::takeCodes(const std::string &email)
{
    std::vector<std::string> codes;
    // A line of four spaces and six digits, ended by CRLF or LF.
    const std::regex code(R"(\n    (\d{6})\r?\n)");
    for (const auto &entry : fs::directory_iterator(dataDir_ / "outbox")) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const auto mail = text.str();
        // Only mails with the exact header line "To: <email>" are read; mails to others stay in
        // the outbox.
        if (mail.find("To: " + email + "\r\n") == std::string::npos) {
            continue;
        }
        std::smatch match;
        if (std::regex_search(mail, match, code)) {
            codes.push_back(match[1]);
        }
        // Each mail read is deleted whether or not it held a code, so the next call sees only
        // newer mail; directory order is unspecified, so the codes are not sorted by time.
        fs::remove(entry.path());
    }
    return codes;
}

Account TestServer::signUp(const std::string &prefix)
{
    return test::signUp(client(), prefix);
}

Account TestServer::signUpAndIn(const std::string &prefix)
{
    return test::signUpAndIn(client(), prefix);
}

std::string TestServer::createOrganization(const Account &owner, const std::string &name)
{
    return test::createOrganization(client(), owner, name);
}

Account signUp(const HttpClient &client, const std::string &prefix)
{
    const auto id = prefix + "." + server::randomId().substr(14); // the random tail: ids begin with the time
    // Every account gets the same password; token and userKey stay empty until sign-in.
    Account account{id, id + "@example.com", "Secret1!", {}, {}};
    const auto reply = client.send("POST", "/api/auth/signup",
                                   QJsonObject{{"userId", QString::fromStdString(account.userId)},
                                               {"email", QString::fromStdString(account.email)},
                                               {"password", QString::fromStdString(account.password)}});
    // Throwing with the reply body makes a failed setup show the service's own message.
    if (reply.status != 201) {
        throw std::runtime_error("sign-up failed: " + reply.body);
    }
    return account;
}

Account signUpAndIn(const HttpClient &client, const std::string &prefix)
{
    auto account = signUp(client, prefix);
    const auto reply = client.send("POST", "/api/auth/signin",
                                   QJsonObject{{"userId", QString::fromStdString(account.userId)},
                                               {"password", QString::fromStdString(account.password)},
                                               {"deviceId", "test-device-0123456789"}});
    // The token comes from the top-level "token" field, and the check comes after both fields are
    // read, so an empty token means sign-in failed.
    account.token = reply.json.value("token").toString().toStdString();
    account.userKey = reply.data("_id");
    if (account.token.empty()) {
        throw std::runtime_error("sign-in failed: " + reply.body);
    }
    return account;
}

std::string createOrganization(const HttpClient &client, const Account &owner, const std::string &name)
{
    const auto reply = client.send("POST", "/api/organizations", QJsonObject{{"name", QString::fromStdString(name)}},
                                   bearer(owner.token));
    if (reply.status != 201) {
        throw std::runtime_error("organization not created: " + reply.body);
    }
    // The new organization's id, which callers pass as orgId in the X-Org-ID header.
    return reply.data("_id");
}

Headers bearer(const std::string &token)
{
    return {{"Authorization", "Bearer " + token}};
}

Headers inOrganization(const std::string &token, const std::string &orgId)
{
    // The same bearer token as bearer(), plus the header that names the active organization.
    return {{"Authorization", "Bearer " + token}, {"X-Org-ID", orgId}};
}

} // namespace tamarel::test
