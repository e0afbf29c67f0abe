/*
 * Runs the built service binary as a child process with its own temporary data folder and checks
 * its life from outside. The first line it prints must name the bound port, and SIGTERM must still
 * let a half-sent request be answered and end with exit code zero. The first PDF print must work
 * and must not stop SIGTERM from ending the service cleanly. A plain-HTTP listen address beyond
 * loopback must make the service exit with code 1 before printing anything. SetUp picks a fresh
 * folder for each test and TearDown deletes it.
 */
#include "support/HttpClient.h"
#include "support/ServiceProcess.h"
#include "support/TestServer.h"

#include "server/core/Encoding.h"

#include <QJsonArray>

#include <sodium.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>

namespace {

using tamarel::test::HttpClient;
using tamarel::test::ServiceProcess;
using tamarel::test::SplitRequest;
using namespace tamarel::test;

class Process : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(sodium_init(), 0);
        // sodium_init runs first in every test; the random suffix gives each test its own folder,
        // which TearDown removes whatever the outcome.
        dataDir = std::filesystem::temp_directory_path() / ("tamarel-process-" + tamarel::server::randomId());
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    std::uint16_t portFrom(const std::string &line)
    {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, std::regex(R"(listening 127\.0\.0\.1:(\d+)\n)"))) << line;
        return match.empty() ? 0 : static_cast<std::uint16_t>(std::stoi(match[1]));
    }

    std::filesystem::path dataDir;
};

TEST_F(Process, FirstLineNamesThePortAndSigtermFinishesTheRequestInFlight)
{
    // Port 0 lets the system choose a free port, which is why the port is read back from the first
    // printed line.
    ServiceProcess service(TAMAREL_SERVER_BINARY,
                           {"--listen", "127.0.0.1:0", "--data-dir", dataDir.string(), "--otp", "off"});
    const auto port = portFrom(service.firstLine());
    ASSERT_NE(port, 0);
    EXPECT_EQ(HttpClient(port).send("GET", "/api/organizations").status, 401);

    const std::string body = R"({"userId":"nobody-here","password":"Secret1!"})";
    // The request is opened with the body's length but the body itself is passed only at finish,
    // so the service has begun it when SIGTERM arrives.
    SplitRequest inFlight(port, "/api/auth/signin", body.size());
    ASSERT_TRUE(inFlight.started());
    service.signal(SIGTERM);
    const auto reply = inFlight.finish(body);
    // No such user exists, so the answer is 401; what matters is that an answer comes at all and
    // the connection then closes.
    EXPECT_EQ(reply.status, 401) << "the request the service had begun is still answered";
    EXPECT_TRUE(reply.closed);
    EXPECT_EQ(service.exitCode(), 0);
}

// Drawing is loaded with the first print, and its application made on the main
// thread then; the program still prints and still ends cleanly.
TEST_F(Process, TheFirstPrintLoadsDrawingAndTheServiceStillEndsOnSigterm)
{
    ServiceProcess service(TAMAREL_SERVER_BINARY, {"--listen", "127.0.0.1:0", "--data-dir", dataDir.string(), "--otp",
                                                   "off", "--workers", "4"});
    const auto port = portFrom(service.firstLine());
    ASSERT_NE(port, 0);
    const HttpClient client(port);
    // A PDF needs an invoice, which needs a customer in an organization the signed-in owner
    // belongs to, so each step's id feeds the next.
    const auto owner = signUpAndIn(client, "printer");
    const auto orgId = createOrganization(client, owner, "Al Noor Trading LLC");
    const auto headers = inOrganization(owner.token, orgId);
    const auto customer =
        client.send("POST", "/api/customers", QJsonObject{{"customerDisplayName", "Gulf Star"}}, headers);
    ASSERT_EQ(customer.status, 201) << customer.body;
    // Quantity and unit price go as strings and the tax rate as a number, the shape the invoice
    // route is sent here.
    const QJsonArray lines{QJsonObject{{"desc", "Line"}, {"qty", "2"}, {"unitPrice", "100"}, {"taxRate", 5}}};
    const auto invoice = client.send("POST", "/api/invoices",
                                     QJsonObject{{"customerId", QString::fromStdString(customer.data("_id"))},
                                                 {"lineItems", lines},
                                                 {"status", "draft"}},
                                     headers);
    ASSERT_EQ(invoice.status, 201) << invoice.body;

    const auto pdf = client.send("GET", "/api/invoices/" + invoice.data("_id") + "/pdf", std::string{}, headers);
    EXPECT_EQ(pdf.status, 200) << pdf.body;
    // "%PDF-" opens every PDF file, so this tells a real document from an error page returned with
    // status 200.
    EXPECT_TRUE(pdf.body.starts_with("%PDF-"));
    service.signal(SIGTERM);
    EXPECT_EQ(service.exitCode(), 0);
}

TEST_F(Process, PlainHttpBeyondLoopbackDoesNotStart)
{
    ServiceProcess service(TAMAREL_SERVER_BINARY, {"--listen", "0.0.0.0:0", "--data-dir", dataDir.string()});
    EXPECT_EQ(service.firstLine(), "");
    EXPECT_EQ(service.exitCode(), 1);
}

} // namespace
