#pragma once

#include "HttpClient.h"
#include "ManualClock.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tamarel::server {
class Application;
struct Config;
} // namespace tamarel::server

namespace tamarel::test {

enum class Backend { Sqlite, Postgres };
std::string backendName(Backend backend);
// PostgreSQL runs when TAMAREL_TEST_PG_URL names a database (scripts/with-postgres.sh sets it).
std::string postgresUrl();

struct Account {
    std::string userId;
    std::string email;
    std::string password;
    std::string token;
    std::string userKey;
};

// The real service, in this process, on 127.0.0.1 with a free port, a fresh data
// folder and a clock that tests move by hand.
class TestServer {
public:
    explicit TestServer(Backend backend, bool otp = false);
    // With settings of the test's own over the usual ones (mail in dataDir()/outbox).
    TestServer(Backend backend, bool otp, const std::function<void(server::Config &)> &adjust);
    ~TestServer();

    std::uint16_t port() const { return port_; }
    HttpClient client() const { return HttpClient(port_, source_); }
    ManualClock &clock() { return clock_; }
    server::Application &application() { return *application_; }
    const std::filesystem::path &dataDir() const { return dataDir_; }

    // One-time codes mailed to `email` since the last call; the mails are removed.
    std::vector<std::string> takeCodes(const std::string &email);

    // A new account with a unique user id; with `signIn`, also its first session.
    Account signUp(const std::string &prefix = "user");
    Account signUpAndIn(const std::string &prefix = "user");
    std::string createOrganization(const Account &owner, const std::string &name = "Acme Trading LLC");

private:
    ManualClock clock_;
    std::filesystem::path dataDir_;
    std::unique_ptr<server::Application> application_;
    std::uint16_t port_ = 0;
    std::string source_; // a loopback address of this server's own
};

// The same steps through any running service, e.g. one started as its own process.
Account signUp(const HttpClient &client, const std::string &prefix);
Account signUpAndIn(const HttpClient &client, const std::string &prefix);
std::string createOrganization(const HttpClient &client, const Account &owner, const std::string &name);

Headers bearer(const std::string &token);
Headers inOrganization(const std::string &token, const std::string &orgId);

} // namespace tamarel::test
