#include "server/net/HttpSession.h"

#include <cstdio>
#include <stdexcept>

namespace tamarel::server::net {

namespace {

unsigned hardwareThreads()
{
    const auto count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : count;
}

unsigned workerCount(const ServerOptions &options)
{
    if (options.workerThreads != 0) {
        return options.workerThreads;
    }
    const auto io = options.ioThreads != 0 ? options.ioThreads : hardwareThreads();
    return std::max(4u, io * 2);
}

ssl::context tlsContext(const ServerOptions &options)
{
    ssl::context context(ssl::context::tls_server);
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    context.use_certificate_chain_file(options.tlsCert.string());
    context.use_private_key_file(options.tlsKey.string(), ssl::context::pem);
    return context;
}

} // namespace

Server::State::State(ServerOptions opts, const Dispatcher &dispatcherRef, Hub &hubRef)
    : options(std::move(opts))
    , dispatcher(dispatcherRef)
    , hub(hubRef)
    , workers(workerCount(options))
{
}

std::uint64_t Server::State::track(std::weak_ptr<Connection> connection)
{
    std::lock_guard lock(mutex);
    const auto id = nextConnection++;
    connections.emplace(id, std::move(connection));
    return id;
}

void Server::State::untrack(std::uint64_t id)
{
    std::lock_guard lock(mutex);
    connections.erase(id);
}

namespace {

void acceptNext(Server::State &state)
{
    state.acceptor.async_accept(asio::make_strand(state.ioc), [&state](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || state.stopping) {
            return;
        }
        if (!ec) {
            beast::error_code peerEc;
            const auto peer = socket.remote_endpoint(peerEc);
            std::string remote = peerEc ? std::string() : peer.address().to_string();
            if (state.tls) {
                std::make_shared<HttpSession<TlsStream>>(state, std::move(remote), std::move(socket), *state.tls)
                    ->run();
            } else {
                std::make_shared<HttpSession<PlainStream>>(state, std::move(remote), std::move(socket))->run();
            }
        }
        acceptNext(state);
    });
}

void beginStop(Server::State &state)
{
    if (state.stopping.exchange(true)) {
        return;
    }
    asio::post(state.ioc, [&state] {
        beast::error_code ec;
        state.acceptor.close(ec);
        if (state.signals) {
            state.signals->cancel(ec);
        }
        std::vector<std::shared_ptr<Connection>> open;
        {
            std::lock_guard lock(state.mutex);
            for (const auto &[id, weak] : state.connections) {
                if (auto connection = weak.lock()) {
                    open.push_back(std::move(connection));
                }
            }
        }
        for (const auto &connection : open) {
            connection->shutdown();
        }
        state.hub.closeAll();
    });
}

} // namespace

Server::Server(ServerOptions options, const Dispatcher &dispatcher, Hub &hub)
    : state_(std::make_unique<State>(std::move(options), dispatcher, hub))
{
}

Server::~Server()
{
    stop();
}

std::uint16_t Server::start()
{
    auto &state = *state_;
    const auto &options = state.options;
    tcp::resolver resolver(state.ioc);
    const auto results = resolver.resolve(options.host, std::to_string(options.port),
                                          tcp::resolver::passive | tcp::resolver::numeric_service);
    if (results.empty()) {
        throw std::runtime_error("Cannot resolve the listen address " + options.host);
    }
    const tcp::endpoint endpoint = results.begin()->endpoint();
    const bool withTls = !options.tlsCert.empty() || !options.tlsKey.empty();
    if (!withTls && !endpoint.address().is_loopback()) {
        throw std::runtime_error("Plain http is served only on loopback addresses; give --tls-cert and --tls-key to "
                                 "listen on " +
                                 options.host);
    }
    if (withTls) {
        state.tls.emplace(tlsContext(options));
    }

    state.acceptor.open(endpoint.protocol());
    state.acceptor.set_option(asio::socket_base::reuse_address(true));
    state.acceptor.bind(endpoint);
    state.acceptor.listen(asio::socket_base::max_listen_connections);
    const auto port = state.acceptor.local_endpoint().port();

    if (options.handleSignals) {
        state.signals.emplace(state.ioc, SIGINT, SIGTERM);
        state.signals->async_wait([&state](beast::error_code ec, int) {
            if (!ec) {
                beginStop(state);
            }
        });
    }
    acceptNext(state);
    const auto threads = options.ioThreads != 0 ? options.ioThreads : hardwareThreads();
    for (unsigned i = 0; i < threads; ++i) {
        state.ioThreads.emplace_back([&state] { state.ioc.run(); });
    }
    return port;
}

void Server::wait()
{
    for (auto &thread : state_->ioThreads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
    state_->workers.join();
}

void Server::stop()
{
    if (!state_->ioThreads.empty()) {
        beginStop(*state_);
    }
    wait();
}

} // namespace tamarel::server::net
