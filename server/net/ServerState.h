#pragma once

// Internal to the net module: the Beast and Asio side of Server, shared by the sessions.
#include <utility>

#include "server/net/Dispatcher.h"
#include "server/net/Hub.h"
#include "server/net/Server.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace tamarel::server::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// An HTTP connection as the shutdown sequence sees it.
class Connection {
public:
    virtual ~Connection() = default;
    // Closes the connection when it is idle; otherwise it closes after its answer.
    virtual void shutdown() = 0;
};

struct Server::State {
    State(ServerOptions opts, const Dispatcher &dispatcherRef, Hub &hubRef);

    std::uint64_t track(std::weak_ptr<Connection> connection);
    void untrack(std::uint64_t id);
    // Keeps the io threads alive while a handler runs on a worker.
    auto work() { return asio::make_work_guard(ioc); }

    ServerOptions options;
    const Dispatcher &dispatcher;
    Hub &hub;
    asio::io_context ioc;
    std::optional<ssl::context> tls;
    tcp::acceptor acceptor{ioc};
    std::optional<asio::signal_set> signals;
    asio::thread_pool workers;
    std::vector<std::thread> ioThreads;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::uint64_t nextConnection = 1;
    std::unordered_map<std::uint64_t, std::weak_ptr<Connection>> connections;
};

} // namespace tamarel::server::net
