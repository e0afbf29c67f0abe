/*
 * Checks how loadConfig turns command-line flags and environment variables into a Config, and how
 * tokenSecret finds or creates the secret. The load helper replaces the process environment with a
 * map, so each test states exactly which variables exist. The parameterised table lists argument
 * lists that must fail with ConfigError.
 */
#include "server/app/ConfigLoader.h"
#include "server/core/Encoding.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using namespace tamarel::server;

Config load(const std::vector<std::string> &arguments, const std::map<std::string, std::string> &environment = {})
{
    // Names missing from the map return nullptr, which loadConfig sees as unset. Found values
    // point into the map, which lives for the whole call.
    return loadConfig(arguments, [&](const char *name) -> const char * {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
}

TEST(Configuration, FlagsWinOverTheEnvironment)
{
    // Listen and otp are given both as flags and in the environment, and the flags win. The data
    // directory comes only from the environment, and the database path is derived from it as
    // dataDir/tamarel.db.
    const auto config =
        load({"--listen", "127.0.0.1:0", "--otp=off"},
             {{"TAMAREL_LISTEN", "127.0.0.1:9000"}, {"TAMAREL_OTP", "on"}, {"TAMAREL_DATA_DIR", "/srv/t"}});
    EXPECT_EQ(config.listenHost, "127.0.0.1");
    EXPECT_EQ(config.listenPort, 0);
    EXPECT_FALSE(config.otp);
    EXPECT_EQ(config.dataDir, "/srv/t");
    EXPECT_EQ(config.database, "/srv/t/tamarel.db");
}

TEST(Configuration, DefaultsServeLoopbackWithCodesOn)
{
    // Only HOME is set, so the data directory falls back to a path under it.
    const auto config = load({}, {{"HOME", "/home/u"}});
    EXPECT_EQ(config.listenHost, "127.0.0.1");
    EXPECT_EQ(config.listenPort, 8080);
    EXPECT_TRUE(config.otp);
    EXPECT_EQ(config.dataDir, "/home/u/.local/share/tamarel-server");
}

// Public links exist only where the operator names the address customers reach.
TEST(Configuration, APublicAddressIsNamedOrThereIsNone)
{
    EXPECT_EQ(load({}).publicUrl, "");
    EXPECT_EQ(load({"--public-url", "https://erp.alnoor.ae"}).publicUrl, "https://erp.alnoor.ae");
    EXPECT_EQ(load({}, {{"TAMAREL_PUBLIC_URL", "https://erp.alnoor.ae"}}).publicUrl, "https://erp.alnoor.ae");
}

TEST(Configuration, RequestThreadsAreChosenOrLeftToTheService)
{
    // Zero workers means the thread count is left to the service.
    EXPECT_EQ(load({}).workers, 0u);
    EXPECT_EQ(load({"--workers", "4"}).workers, 4u);
    EXPECT_EQ(load({}, {{"TAMAREL_WORKERS", "8"}}).workers, 8u);
}

TEST(Configuration, BracketedIpv6ListenAddress)
{
    const auto config = load({"--listen", "[::1]:8443"});
    EXPECT_EQ(config.listenHost, "::1");
    EXPECT_EQ(config.listenPort, 8443);
}

// Each parameter is one argument list that loadConfig must reject.
class RefusedArguments : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(RefusedArguments, AreAConfigError)
{
    EXPECT_THROW(load(GetParam()), ConfigError);
}

// Refused: a port with no host, a port above 65535, a port with a trailing letter, an otp value
// other than on or off, a lone --tls-cert, an unknown flag, --database with no value, a
// non-numeric worker count, and 257 workers, where 4 and 8 pass.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedArguments,
    testing::Values(std::vector<std::string>{"--listen", "8080"}, std::vector<std::string>{"--listen", "host:99999"},
                    std::vector<std::string>{"--listen", "host:80x"}, std::vector<std::string>{"--otp", "maybe"},
                    std::vector<std::string>{"--tls-cert", "cert.pem"}, std::vector<std::string>{"--no-such-flag", "1"},
                    std::vector<std::string>{"--database"}, std::vector<std::string>{"--workers", "four"},
                    std::vector<std::string>{"--workers", "257"}));

TEST(TokenSecret, IsGeneratedOnceAndReadableOnlyByTheOwner)
{
    // sodium_init returns a negative value only on failure; libsodium must be initialised before
    // randomId is used.
    ASSERT_GE(sodium_init(), 0);
    Config config;
    // A fresh directory for each run, so the first call cannot find a secret left by an earlier
    // run.
    config.dataDir = std::filesystem::temp_directory_path() / ("tamarel-secret-" + randomId());
    const auto first = tokenSecret(config);
    // The second call reads back what the first stored instead of making another secret.
    EXPECT_EQ(tokenSecret(config), first);
    EXPECT_GE(first.size(), 32u);
    const auto perms = std::filesystem::status(config.dataDir / "token-secret").permissions();
    // Masking out the group and others bits must leave nothing set.
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
    std::filesystem::remove_all(config.dataDir);
}

TEST(TokenSecret, AGivenSecretIsUsedAsItIs)
{
    Config config;
    // dataDir stays empty here, and the configured secret comes back unchanged.
    config.tokenSecret = "given-secret-of-enough-length-0123456789";
    EXPECT_EQ(tokenSecret(config), config.tokenSecret);
}

} // namespace
