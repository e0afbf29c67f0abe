#pragma once

#include <QJsonObject>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tamarel::test {

struct Reply {
    int status = 0;
    QJsonObject json;
    std::string body;
    bool closed = false; // the server closed the connection after answering
    std::vector<std::pair<std::string, std::string>> headers;

    std::string message() const;
    // Case-insensitive; empty when absent.
    std::string header(const std::string &name) const;
    std::string data(const char *field) const;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// A plain HTTP/1.1 client for the service under test, one connection per request,
// from `source`: any loopback address, so that tests sharing one database look
// like different callers to the service's per-address limits.
class HttpClient {
public:
    explicit HttpClient(std::uint16_t port, std::string source = "127.0.0.1")
        : port_(port)
        , source_(std::move(source))
    {
    }

    Reply send(const std::string &method, const std::string &target, const std::string &body = {},
               const Headers &headers = {}) const;
    Reply send(const std::string &method, const std::string &target, const QJsonObject &body,
               const Headers &headers = {}) const;
    // Writes `raw` as it is and reads one response: for requests no client library would send.
    Reply sendRaw(const std::string &raw) const;

private:
    std::uint16_t port_;
    std::string source_;
};

// One request over TLS, trusting only `certificate` and checking it names "localhost".
// An empty reply when the handshake fails.
Reply sendOverTls(std::uint16_t port, const std::filesystem::path &certificate, const std::string &method,
                  const std::string &target);

// A request sent in two steps: its header first, asking to continue; `started`
// tells whether the service read it and agreed; `finish` sends the body and reads
// the answer. Shows what the service does with a request it is in the middle of.
class SplitRequest {
public:
    SplitRequest(std::uint16_t port, const std::string &target, std::size_t bodySize);
    ~SplitRequest();

    bool started() const;
    Reply finish(const std::string &body);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A realtime subscriber: connects to /ws?token=... and collects text frames.
class WebSocketClient {
public:
    WebSocketClient(std::uint16_t port, const std::string &token);
    ~WebSocketClient();

    bool connected() const;
    // The next frame, parsed; an empty object when the socket closed first or nothing
    // came within `within` (a read still under way then carries over to the next call).
    QJsonObject next(std::chrono::milliseconds within = std::chrono::seconds(20));

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tamarel::test
