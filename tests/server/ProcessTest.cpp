#include "support/HttpClient.h"
#include "support/ServiceProcess.h"

#include "server/core/Encoding.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <regex>

namespace {

using tamarel::test::HttpClient;
using tamarel::test::ServiceProcess;
using tamarel::test::SplitRequest;

class Process : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(sodium_init(), 0);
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
    ServiceProcess service(TAMAREL_SERVER_BINARY,
                           {"--listen", "127.0.0.1:0", "--data-dir", dataDir.string(), "--otp", "off"});
    const auto port = portFrom(service.firstLine());
    ASSERT_NE(port, 0);
    EXPECT_EQ(HttpClient(port).send("GET", "/api/organizations").status, 401);

    const std::string body = R"({"userId":"nobody-here","password":"Secret1!"})";
    SplitRequest inFlight(port, "/api/auth/signin", body.size());
    ASSERT_TRUE(inFlight.started());
    service.signal(SIGTERM);
    const auto reply = inFlight.finish(body);
    EXPECT_EQ(reply.status, 401) << "the request the service had begun is still answered";
    EXPECT_TRUE(reply.closed);
    EXPECT_EQ(service.exitCode(), 0);
}

TEST_F(Process, PlainHttpBeyondLoopbackDoesNotStart)
{
    ServiceProcess service(TAMAREL_SERVER_BINARY, {"--listen", "0.0.0.0:0", "--data-dir", dataDir.string()});
    EXPECT_EQ(service.firstLine(), "");
    EXPECT_EQ(service.exitCode(), 1);
}

} // namespace
