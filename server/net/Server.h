#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tamarel::server::net {

class Dispatcher;
class Hub;

struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 0; // 0: any free port, see Server::start()
    std::filesystem::path tlsCert;
    std::filesystem::path tlsKey;
    unsigned ioThreads = 0;     // 0: one per hardware thread
    unsigned workerThreads = 0; // handlers block on the database: 0 means twice the io threads, at least 4
    unsigned renderThreads = 0; // public documents: 0 means half the io threads, at least 1
    // Connections one remote address may hold at once (loopback callers are not
    // counted); 0: no limit.
    unsigned connectionsPerAddress = 256;
    bool handleSignals = false; // SIGTERM and SIGINT stop the server gracefully
    std::chrono::seconds headerTimeout{15};
    std::chrono::seconds idleTimeout{60};
    std::chrono::seconds bodyTimeout{60};
    std::chrono::seconds writeTimeout{60};
    std::size_t headerLimit = 16 * 1024;
};

// HTTP/1.1 with keep-alive and the realtime WebSocket at /ws on one port, plain on
// loopback addresses and TLS everywhere else. Sockets are served by a pool of io
// threads; handlers run on a separate worker pool, since they wait on the database.
class Server {
public:
    Server(ServerOptions options, const Dispatcher &dispatcher, Hub &hub);
    ~Server();
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    // Binds, listens and starts the threads; returns the port bound. Throws
    // std::runtime_error when the address cannot be used, or when plain http is
    // asked for an address that is not loopback.
    std::uint16_t start();
    // Blocks until the server has stopped (by signal or by stop()).
    void wait();
    // Refuses new connections, lets the requests in flight finish and be answered,
    // closes every socket, then returns. Safe to call from any thread, more than once.
    void stop();

    struct State;

private:
    std::unique_ptr<State> state_;
};

} // namespace tamarel::server::net
