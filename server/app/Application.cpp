/*
 * Builds the whole service from a Config in two stages. Constructing Parts wires storage,
 * security, mail, realtime delivery and request dispatch together and fills the router; start then
 * puts the network server on top of the dispatcher and hub. libsodium and the data folder are
 * prepared before any part exists. wait and stop do nothing until start has created the server, so
 * the destructor can call stop unconditionally.
 */
#include "server/app/Application.h"

#include "server/app/ConfigLoader.h"
#include "server/app/Routes.h"
#include "server/auth/AccessGate.h"
#include "server/auth/PasswordHasher.h"
#include "server/auth/Throttle.h"
#include "server/auth/TokenSigner.h"
#include "server/backups/BackupSchedule.h"
#include "server/core/Clock.h"
#include "server/core/Services.h"
#include "server/mail/Mailer.h"
#include "server/net/Dispatcher.h"
#include "server/net/Hub.h"
#include "server/net/Router.h"
#include "server/net/Server.h"
#include "server/orgs/Memberships.h"
#include "server/store/Database.h"
#include "server/store/NoticeChannel.h"

#include <sodium.h>

#include <filesystem>
#include <stdexcept>
#include <thread>

namespace tamarel::server {

namespace {

// 0 means one io thread per hardware thread; hardware_concurrency may report 0, which becomes 1.
unsigned ioThreads(const Config &config)
{
    if (config.threads != 0) {
        return config.threads;
    }
    const auto hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : hardware;
}

net::ServerOptions serverOptions(const Config &config, unsigned workers)
{
    net::ServerOptions options;
    options.host = config.listenHost;
    options.port = config.listenPort;
    options.tlsCert = config.tlsCert;
    options.tlsKey = config.tlsKey;
    options.ioThreads = ioThreads(config);
    options.workerThreads = workers;
    options.connectionsPerAddress = config.connectionsPerAddress;
    return options;
}

} // namespace

struct Application::Parts {
    // Members are initialized in declaration order, not in the order of this list. Each lambda
    // below reads only members declared before the one holding it (db and clock before hub, hub
    // before notices), and router precedes dispatcher.
    Parts(Config configValue, const Clock &clockRef)
        : config(std::move(configValue))
        , clock(clockRef)
        // Handlers mostly wait on the database; enough of them wait together that a
        // burst of writes commits in large groups (one flush, shared pages) on SQLite.
        // A service for one desktop chooses fewer: each thread costs time at start.
        , workers(config.workers != 0 ? config.workers : std::max(64u, ioThreads(config) * 2))
        // io threads answer read-only routes themselves where reads never wait.
        , db(store::Database::open(config.database, workers + ioThreads(config)))
        , signer(tokenSecret(config))
        , hasher(ioThreads(config))
        , throttle(clock, *db)
        , mailer(config, *db, clock)
        , backups(*db, clock)
        , hub(
              [this](const std::string &orgId) {
                  // Member keys are read fresh from the database on each call, not cached here.
                  return db->read([&](store::Session &session) { return orgs::memberKeys(session, orgId); });
              },
              [this] { return clock.nowMs(); })
        , notices(store::NoticeChannel::open(config.database, [this](std::string_view notice) { hub.receive(notice); }))
        , services{config, clock, *db, hub, mailer, signer, hasher, throttle}
        , gate(signer, clock)
        , dispatcher(router, gate, services)
    {
        // Without a channel, the hub keeps its notices within this process.
        if (notices) {
            hub.relayTo([this](std::string notice) { notices->send(std::move(notice)); },
                        store::NoticeChannel::kMaxNotice);
        }
        addRoutes(router);
    }

    Config config;
    const Clock &clock;
    // With the default, 8 io threads give max(64, 16) = 64 workers and 48 give 96; --workers
    // overrides it.
    unsigned workers;
    // Opened with the sum of worker and io threads, e.g. 64 + 8 = 72.
    std::unique_ptr<store::Database> db;
    auth::TokenSigner signer;
    auth::PasswordHasher hasher;
    auth::Throttle throttle;
    mail::Mailer mailer;
    backups::BackupSchedule backups;
    net::Hub hub;
    // Other processes on the same PostgreSQL database; none on SQLite.
    std::unique_ptr<store::NoticeChannel> notices;
    Services services;
    auth::AccessGate gate;
    net::Router router;
    net::Dispatcher dispatcher;
    std::unique_ptr<net::Server> server;
};

namespace {
Config withSodium(Config config)
{
    // Runs before Parts is built, because make_unique evaluates its arguments first, so every part
    // is built after libsodium has started.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium could not start");
    }
    // The data folder holds the database, the token secret and mail with sign-in codes.
    std::filesystem::create_directories(config.dataDir);
    // replace sets the folder to exactly owner read, write and execute, also when it already
    // existed with wider rights.
    std::filesystem::permissions(config.dataDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    return config;
}
} // namespace

Application::Application(Config config, const Clock &clock)
    : parts_(std::make_unique<Parts>(withSodium(std::move(config)), clock))
{
}

Application::~Application()
{
    // Stops the server before the members of Parts are destroyed in reverse declaration order.
    stop();
}

std::uint16_t Application::start(bool handleSignals)
{
    auto options = serverOptions(parts_->config, parts_->workers);
    options.handleSignals = handleSignals;
    parts_->server = std::make_unique<net::Server>(std::move(options), parts_->dispatcher, parts_->hub);
    // With port 0 in the config, the port actually bound comes back here.
    const auto port = parts_->server->start();
    // Backups start only after the server listens, and only when the config asks for them.
    if (parts_->config.scheduledBackups) {
        parts_->backups.start();
    }
    return port;
}

void Application::wait()
{
    if (parts_->server) {
        parts_->server->wait();
    }
}

void Application::stop()
{
    if (parts_->server) {
        parts_->server->stop();
    }
}

const Config &Application::config() const
{
    return parts_->config;
}

net::Hub &Application::hub()
{
    return parts_->hub;
}

mail::Mailer &Application::mailer()
{
    return parts_->mailer;
}

} // namespace tamarel::server
