#pragma once

// Internal to the net module: the Beast and Asio side of Server, shared by the sessions.
#include <utility>

#include "server/net/AddressQuota.h"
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
#include <memory>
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

// Each connection lives on one io_context; naming its executor type spares every
// operation the type-erased executor.
using LaneExecutor = asio::io_context::executor_type;
using PlainStream = beast::basic_stream<tcp, LaneExecutor>;
using TlsStream = beast::ssl_stream<PlainStream>;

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
    // The io thread, by its lane number, that the next connection lives on.
    std::size_t nextLane();

    ServerOptions options;
    const Dispatcher &dispatcher;
    Hub &hub;
    // One io_context per io thread. A connection stays on one thread for its whole
    // life, so its handlers need no strand, and a realtime notice reaches a thread's
    // sockets through that thread's own jobs instead of one hand-off per socket.
    std::vector<std::unique_ptr<asio::io_context>> lanes;
    // Keeps idle io threads running until the server stops.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> serving;
    std::atomic<std::size_t> laneTurn{0};
    std::optional<ssl::context> tls;
    tcp::acceptor acceptor;
    // Waits before accepting again when the process is out of descriptors.
    asio::steady_timer acceptPause;
    AddressQuota quota;
    std::optional<asio::signal_set> signals;
    asio::thread_pool workers;
    asio::thread_pool renderers;
    std::vector<std::thread> ioThreads;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::uint64_t nextConnection = 1;
    std::unordered_map<std::uint64_t, std::weak_ptr<Connection>> connections;
};

} // namespace tamarel::server::net
