#include "support/HttpClient.h"

#include "server/core/Encoding.h"

#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <regex>

namespace {

using tamarel::test::HttpClient;
using tamarel::test::SplitRequest;

// The service as the desktop client runs it: a child process whose first line
// of output names the port.
class ServiceProcess {
public:
    explicit ServiceProcess(std::vector<std::string> arguments)
    {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) {
            throw std::runtime_error("pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::close(pipeEnds[0]);
            ::close(pipeEnds[1]);
            std::vector<char *> argv{const_cast<char *>(TAMAREL_SERVER_BINARY)};
            for (auto &argument : arguments) {
                argv.push_back(argument.data());
            }
            argv.push_back(nullptr);
            ::execv(TAMAREL_SERVER_BINARY, argv.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        output_ = ::fdopen(pipeEnds[0], "r");
    }

    ~ServiceProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        std::fclose(output_);
    }

    std::string firstLine()
    {
        char line[256] = {};
        if (!std::fgets(line, sizeof line, output_)) {
            return {};
        }
        return line;
    }

    void signal(int number) { ::kill(pid_, number); }

    int exitCode()
    {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    FILE *output_ = nullptr;
};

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
    ServiceProcess service({"--listen", "127.0.0.1:0", "--data-dir", dataDir.string(), "--otp", "off"});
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
    ServiceProcess service({"--listen", "0.0.0.0:0", "--data-dir", dataDir.string()});
    EXPECT_EQ(service.firstLine(), "");
    EXPECT_EQ(service.exitCode(), 1);
}

} // namespace
