/*
 * HTTP contract tests against a SQLite test server. They cover the error body for malformed JSON
 * and wrong-typed fields, 413 and 431 size limits, routing and percent-decoding errors, and the
 * 401 answer when there is no valid bearer token. Two further tests build an Application from a
 * Config directly: one expects start to throw for plain HTTP on a non-loopback address, the other
 * expects the server to answer only over TLS with the configured certificate.
 */
#include "support/SelfSignedCertificate.h"
#include "support/TestServer.h"

#include "server/app/Application.h"
#include "server/core/Config.h"

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;

class HttpContract : public testing::Test {
protected:
    // Each test gets its own server on the SQLite backend.
    TestServer server{Backend::Sqlite};
};

TEST_F(HttpContract, MalformedJsonIsA400)
{
    const auto reply = server.client().send("POST", "/api/auth/signin", std::string(R"({"userId": "a", )"));
    EXPECT_EQ(reply.status, 400);
    EXPECT_NE(reply.message().find("Malformed JSON"), std::string::npos) << reply.body;
    // The error and message fields must carry the same text.
    EXPECT_EQ(reply.json.value("error"), reply.json.value("message"));
}

TEST_F(HttpContract, AFieldOfTheWrongTypeIsA400NamingIt)
{
    const auto reply = server.client().send("POST", "/api/auth/signin", QJsonObject{{"userId", 42}, {"password", "x"}});
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.json.value("field").toString(), "userId");
    EXPECT_NE(reply.message().find("userId"), std::string::npos);
}

TEST_F(HttpContract, OversizedDeclaredBodyIsRefusedBeforeItIsSent)
{
    // Only the header goes out: the answer must come without the body ever arriving.
    const auto reply = server.client().sendRaw("POST /api/auth/signin HTTP/1.1\r\nHost: x\r\n"
                                               "Content-Type: application/json\r\nContent-Length: 5000000\r\n\r\n");
    EXPECT_EQ(reply.status, 413);
    // The server must also close the connection, since the unread body never follows.
    EXPECT_TRUE(reply.closed);
}

TEST_F(HttpContract, OversizedChunkedBodyIsRefused)
{
    // Chunk size hex 10000 equals 65,536, the chunk length. Seventeen chunks total 1,114,112
    // bytes, which the test expects to exceed the body limit.
    const std::string chunk(64 * 1024, 'x');
    std::string raw = "POST /api/auth/signin HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < 17; ++i) {
        raw += "10000\r\n" + chunk + "\r\n";
    }
    raw += "0\r\n\r\n";
    EXPECT_EQ(server.client().sendRaw(raw).status, 413);
}

TEST_F(HttpContract, OversizedHeadersAreRefused)
{
    // One 20 KiB header must be refused as 431.
    const auto reply =
        server.client().send("GET", "/api/organizations", std::string(), {{"X-Padding", std::string(20 * 1024, 'a')}});
    EXPECT_EQ(reply.status, 431);
}

TEST_F(HttpContract, UnknownPathsAndMethodsAreTold)
{
    EXPECT_EQ(server.client().send("GET", "/api/nothing-here").status, 404);
    EXPECT_EQ(server.client().send("DELETE", "/api/auth/signin").status, 405);
    // "%zz" is an invalid percent escape, so the path cannot be decoded and the answer is 400.
    EXPECT_EQ(server.client().send("GET", "/api/organizations/%zz").status, 400);
}

TEST_F(HttpContract, SignedInCallsNeedABearerToken)
{
    EXPECT_EQ(server.client().send("GET", "/api/organizations").status, 401);
    // A token that does not verify and a non-Bearer scheme are both refused with 401.
    EXPECT_EQ(server.client().send("GET", "/api/organizations", std::string(), bearer("not.a.token")).status, 401);
    EXPECT_EQ(server.client().send("GET", "/api/organizations", std::string(), {{"Authorization", "Basic abc"}}).status,
              401);
}

// Port 0 lets the system choose a port. With no TLS certificate and key and a wildcard host, start
// must throw instead of listening.
TEST(ListenAddress, PlainHttpIsRefusedBeyondLoopback)
{
    const ManualClock clock;
    tamarel::server::Config config;
    config.listenHost = "0.0.0.0";
    config.listenPort = 0;
    config.dataDir = std::filesystem::temp_directory_path() / "tamarel-test-listen";
    config.database = (config.dataDir / "tamarel.db").string();
    config.tokenSecret = "a-secret-for-this-test-only-0123456789";
    tamarel::server::Application application(config, clock);
    EXPECT_THROW(application.start(false), std::runtime_error);
    std::filesystem::remove_all(config.dataDir);
}

TEST(Tls, ServesHttpsWithTheConfiguredCertificateOnly)
{
    const ManualClock clock;
    tamarel::server::Config config;
    config.listenHost = "127.0.0.1";
    config.listenPort = 0;
    config.dataDir = std::filesystem::temp_directory_path() / "tamarel-test-tls";
    std::filesystem::create_directories(config.dataDir);
    config.database = (config.dataDir / "tamarel.db").string();
    config.tlsCert = config.dataDir / "cert.pem";
    config.tlsKey = config.dataDir / "key.pem";
    writeSelfSignedCertificate(config.tlsCert, config.tlsKey);
    tamarel::server::Application application(config, clock);
    // start returns the port actually bound, which both clients below use.
    const auto port = application.start(false);

    EXPECT_EQ(sendOverTls(port, config.tlsCert, "GET", "/api/organizations").status, 401);
    // A plain request on the TLS port must get status 0, not any HTTP answer.
    EXPECT_EQ(HttpClient(port).send("GET", "/api/organizations").status, 0) << "no plain http beside TLS";
    application.stop();
    std::filesystem::remove_all(config.dataDir);
}

} // namespace
