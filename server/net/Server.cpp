/*
 * Runs the listening side of Server. There is one io_context per io thread, and an acceptor on the
 * first lane hands each socket to the lanes in turn. A per-address quota is checked before a plain
 * or TLS HttpSession takes the socket over. start resolves the address, keeps plain http on
 * loopback, binds, arms signals, starts accepting, holds each lane open with a work guard and
 * gives the lanes to the hub before the threads start. beginStop runs once on the first lane: it
 * closes the acceptor, shuts down tracked connections, closes hub sockets and releases the guards
 * so that each io thread ends once its work drains.
 */
#include "server/net/HttpSession.h"

#include <cstdio>
#include <stdexcept>

namespace tamarel::server::net {

namespace {

unsigned hardwareThreads()
{
    const auto count = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when it cannot tell, so one thread is the floor.
    return count == 0 ? 1 : count;
}

unsigned ioThreadCount(const ServerOptions &options)
{
    return options.ioThreads != 0 ? options.ioThreads : hardwareThreads();
}

unsigned workerCount(const ServerOptions &options)
{
    if (options.workerThreads != 0) {
        return options.workerThreads;
    }
    // With 8 io threads and no setting this gives 16 workers; with 1 io thread it gives the floor
    // of 4.
    return std::max(4u, ioThreadCount(options) * 2);
}

unsigned renderCount(const ServerOptions &options)
{
    if (options.renderThreads != 0) {
        return options.renderThreads;
    }
    // With 8 io threads this gives 4 renderers; with 1, integer division gives 0 and the floor
    // raises it to 1.
    return std::max(1u, ioThreadCount(options) / 2);
}

// Out of descriptors (ours or the system's), or of the kernel memory a socket
// needs: the pending connection stays in the backlog, and accepting again at
// once would fail the same way, round after round.
bool outOfResources(const beast::error_code &ec)
{
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
           ec == beast::error_code(ENFILE, asio::error::get_system_category());
}

constexpr std::chrono::milliseconds kAcceptPause{100};

std::vector<std::unique_ptr<asio::io_context>> ioLanes(const ServerOptions &options)
{
    std::vector<std::unique_ptr<asio::io_context>> lanes;
    for (unsigned i = 0; i < ioThreadCount(options); ++i) {
        // A concurrency hint of 1 tells asio that each io_context is run by a single thread.
        lanes.push_back(std::make_unique<asio::io_context>(1));
    }
    return lanes;
}

ssl::context tlsContext(const ServerOptions &options)
{
    ssl::context context(ssl::context::tls_server);
    // Refuses SSLv2, SSLv3, TLS 1.0 and TLS 1.1.
    context.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                        ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
    // Throws when either file cannot be loaded, so start fails before the acceptor is opened.
    context.use_certificate_chain_file(options.tlsCert.string());
    context.use_private_key_file(options.tlsKey.string(), ssl::context::pem);
    return context;
}

} // namespace

// The acceptor and the pause timer are built on the first lane. This works because lanes is
// declared before them and so is built first.
Server::State::State(ServerOptions opts, const Dispatcher &dispatcherRef, Hub &hubRef)
    : options(std::move(opts))
    , dispatcher(dispatcherRef)
    , hub(hubRef)
    , lanes(ioLanes(options))
    , acceptor(*lanes.front())
    , acceptPause(*lanes.front())
    , quota(options.connectionsPerAddress)
    , workers(workerCount(options))
    , renderers(renderCount(options))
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

std::size_t Server::State::nextLane()
{
    // The counter only spreads connections, so no memory ordering is asked of it. With 3 lanes,
    // turns 0, 1, 2, 3 give lanes 0, 1, 2, 0.
    return laneTurn.fetch_add(1, std::memory_order_relaxed) % lanes.size();
}

namespace {

void serve(Server::State &state, std::size_t lane, PlainStream::socket_type socket)
{
    beast::error_code peerEc;
    const auto peer = socket.remote_endpoint(peerEc);
    // A peer that has already disconnected has no endpoint, so its socket is dropped before any
    // quota is taken.
    if (peerEc) {
        return;
    }
    auto hold = state.quota.take(peer.address().to_string(), peer.address().is_loopback());
    if (!hold) {
        // Closed at once: answering would spend on the caller what the limit saves.
        socket.close(peerEc);
        return;
    }
    // Notices are small and come in bursts (an invoice change sends three):
    // without this, each one after the first waits for the client's
    // acknowledgement of the one before.
    socket.set_option(tcp::no_delay(true), peerEc);
    auto remote = peer.address().to_string();
    // tls is set in start only when a certificate or a key was given.
    if (state.tls) {
        std::make_shared<HttpSession<TlsStream>>(state, lane, std::move(*hold), std::move(remote), std::move(socket),
                                                 *state.tls)
            ->run();
    } else {
        std::make_shared<HttpSession<PlainStream>>(state, lane, std::move(*hold), std::move(remote), std::move(socket))
            ->run();
    }
}

void acceptNext(Server::State &state);

void acceptAfterPause(Server::State &state)
{
    state.acceptPause.expires_after(kAcceptPause);
    state.acceptPause.async_wait([&state](beast::error_code ec) {
        if (!ec && !state.stopping) {
            acceptNext(state);
        }
    });
}

void acceptNext(Server::State &state)
{
    const auto lane = state.nextLane();
    // The socket is created on the chosen lane's executor, so the connection lives on that io
    // thread from the start.
    state.acceptor.async_accept(state.lanes[lane]->get_executor(),
                                [&state, lane](beast::error_code ec, PlainStream::socket_type socket) {
                                    // Aborted means beginStop closed the acceptor; stopping also
                                    // covers an accept that completed after the stop began.
                                    // Neither case arms another accept.
                                    if (ec == asio::error::operation_aborted || state.stopping) {
                                        return;
                                    }
                                    if (outOfResources(ec)) {
                                        // No accept is armed here: acceptAfterPause tries again
                                        // after 100 ms, so a full descriptor table does not spin
                                        // the first lane.
                                        return acceptAfterPause(state);
                                    }
                                    // Any other error drops only that one connection, and
                                    // accepting goes on.
                                    if (!ec) {
                                        serve(state, lane, std::move(socket));
                                    }
                                    acceptNext(state);
                                });
}

void beginStop(Server::State &state)
{
    // Both the signal handler and stop() may call this; exchange lets only the first call go on.
    if (state.stopping.exchange(true)) {
        return;
    }
    // Posted to the first lane, because the acceptor, the pause timer and the signal set belong to
    // it.
    asio::post(*state.lanes.front(), [&state] {
        beast::error_code ec;
        state.acceptor.close(ec);
        state.acceptPause.cancel();
        if (state.signals) {
            state.signals->cancel(ec);
        }
        std::vector<std::shared_ptr<Connection>> open;
        {
            std::lock_guard lock(state.mutex);
            for (const auto &[id, weak] : state.connections) {
                // A connection that has been destroyed but not yet untracked fails to lock and is
                // skipped.
                if (auto connection = weak.lock()) {
                    open.push_back(std::move(connection));
                }
            }
        }
        for (const auto &connection : open) {
            connection->shutdown();
        }
        state.hub.closeAll();
        // Each io thread ends once its connections have finished.
        state.serving.clear();
    });
}

} // namespace

Server::Server(ServerOptions options, const Dispatcher &dispatcher, Hub &hub)
    : state_(std::make_unique<State>(std::move(options), dispatcher, hub))
{
}

Server::~Server()
{
    // Without a start, ioThreads is empty, so beginStop is skipped and wait only joins the pools.
    stop();
}

std::uint16_t Server::start()
{
    auto &state = *state_;
    const auto &options = state.options;
    tcp::resolver resolver(*state.lanes.front());
    const auto results = resolver.resolve(options.host, std::to_string(options.port),
                                          tcp::resolver::passive | tcp::resolver::numeric_service);
    if (results.empty()) {
        throw std::runtime_error("Cannot resolve the listen address " + options.host);
    }
    // Only the first resolved address is used, so a host that resolves to several listens on just
    // one.
    const tcp::endpoint endpoint = results.begin()->endpoint();
    // Either file alone turns TLS on, and tlsContext then fails on the one that is missing.
    const bool withTls = !options.tlsCert.empty() || !options.tlsKey.empty();
    // Checked on the resolved address, so localhost passes when it resolves to a loopback address.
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
    // With port 0 the system picks a free port; reading it back from the bound socket gives the
    // real number.
    const auto port = state.acceptor.local_endpoint().port();

    if (options.handleSignals) {
        state.signals.emplace(*state.lanes.front(), SIGINT, SIGTERM);
        state.signals->async_wait([&state](beast::error_code ec, int) {
            if (!ec) {
                beginStop(state);
            }
        });
    }
    // The accept is queued now but cannot complete until the lanes run below.
    acceptNext(state);
    std::vector<Hub::Lane> hubLanes;
    for (const auto &lane : state.lanes) {
        // The guards keep run from returning while a lane has nothing queued; beginStop clears
        // them.
        state.serving.push_back(asio::make_work_guard(*lane));
        hubLanes.emplace_back([&ioc = *lane](std::function<void()> job) { asio::post(ioc, std::move(job)); });
    }
    // The hub has its lanes before any io thread runs, so the first socket to join finds them set.
    state.hub.deliverThrough(std::move(hubLanes));
    for (const auto &lane : state.lanes) {
        state.ioThreads.emplace_back([&ioc = *lane] { ioc.run(); });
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
    // The pools are joined after the io threads end, so handlers still queued on them are waited
    // for.
    state_->workers.join();
    state_->renderers.join();
}

void Server::stop()
{
    if (!state_->ioThreads.empty()) {
        beginStop(*state_);
    }
    wait();
    // Emptied after every thread has joined, so the hub stops posting jobs to io_contexts that no
    // longer run.
    state_->hub.deliverThrough({});
}

} // namespace tamarel::server::net
