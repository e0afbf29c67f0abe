/*
 * Carries short text notices between processes sharing one PostgreSQL database over a dedicated
 * LISTEN connection owned by a background thread. send() appends a tagged notice to a
 * mutex-guarded, bounded deque and wakes the thread through an eventfd. The thread loop reconnects
 * with a doubling backoff. It sends queued notices in batches through one pg_notify statement,
 * then reads incoming notifications, skipping its own by tag and handing the rest to the receive
 * callback. Lost notices are summed in an atomic counter that droppedNotices() reads. Destruction
 * stops and joins the thread before the connection and eventfd are closed.
 */
#include "server/store/NoticeChannel.h"

#include "server/core/Encoding.h"
#include "server/store/Database.h"
#include "server/store/LibPq.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace tamarel::server::store {

namespace {

using namespace std::chrono_literals;

constexpr const char *kListen = "LISTEN tamarel_realtime";
// One statement sends a whole batch; a notice is each element of the text array.
constexpr const char *kNotify = "SELECT pg_notify('tamarel_realtime', notice) FROM unnest($1::text[]) AS notice";
// When the queue holds this many, enqueue drops the oldest notice to make room, so the newest
// survive an outage.
constexpr std::size_t kMaxQueued = 10000;
constexpr std::size_t kMaxBatch = 256;
// The reconnect wait runs 100, 200, 400, 800, 1600, 3200 ms, then stays at this ceiling.
constexpr auto kMaxBackoff = std::chrono::milliseconds(5000);

struct ResultDeleter {
    void operator()(PGresult *result) const { libpq().clear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// A PostgreSQL array literal of text elements, each quoted.
std::string textArray(const std::deque<std::string> &items, std::size_t count)
{
    // Takes the first count items, so count must not exceed items.size(). Quoting every element
    // keeps commas, braces, spaces and the word NULL inside a notice from being read as array
    // syntax. For example, the items a"b and c with count 2 give {"a\"b","c"}.
    std::string out = "{";
    for (std::size_t i = 0; i < count; ++i) {
        if (i != 0) {
            out += ',';
        }
        out += '"';
        for (const char c : items[i]) {
            if (c == '"' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        out += '"';
    }
    out += '}';
    return out;
}

} // namespace

// Shared between the callers of send() and the channel thread. The mutex guards only the queue;
// conn is used by the thread alone once the constructor has returned.
struct NoticeChannel::Loop {
    // The first connect runs here, on the caller's thread, so LISTEN is active before open
    // returns, and a failure throws to the caller. The thread starts only after that. The tag ends
    // in a space so that take() can split the sender's tag from the notice at the first space.
    Loop(std::string urlValue, Receive receiveValue)
        : url(std::move(urlValue))
        , receive(std::move(receiveValue))
        , tag(randomId() + " ")
        , wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (wake < 0) {
            throw StoreError("Cannot create the realtime channel's wake-up");
        }
        try {
            connect();
        } catch (...) {
            ::close(wake);
            throw;
        }
        thread = std::thread([this] { run(); });
    }

    ~Loop()
    {
        // Setting the flag and then signalling wakes a wait(-1) blocked in poll, so the loop sees
        // stopping and ends. The join must come before finish, or the thread could still use conn.
        stopping = true;
        signal();
        thread.join();
        if (conn) {
            libpq().finish(conn);
        }
        ::close(wake);
    }

    void enqueue(std::string notice)
    {
        {
            std::lock_guard lock(mutex);
            if (queue.size() == kMaxQueued) {
                queue.pop_front();
                lose(1, "the queue to PostgreSQL is full");
            }
            queue.push_back(tag + notice);
        }
        // The wake-up is written after the lock is released, so the woken thread does not block on
        // the mutex.
        signal();
    }

    // Every notice that never reaches the others is counted and told, the first
    // and then one in a thousand, so that a long outage does not flood the log.
    void lose(std::size_t count, const char *why)
    {
        // fetch_add returns the total from before this loss. For example, before 999 and count 1
        // gives 1000, which crosses a thousand and logs. Before 1000 and count 1 stays in the same
        // thousand and does not log.
        const auto before = dropped.fetch_add(count);
        if (before == 0 || (before + count) / 1000 != before / 1000) {
            std::fprintf(stderr, "tamarel-server: realtime notices not sent to other processes (%llu so far): %s\n",
                         static_cast<unsigned long long>(before + count), why);
        }
    }

    void signal()
    {
        const std::uint64_t one = 1;
        // The result is ignored: one pending wake-up already makes the next poll return.
        [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
    }

    void connect()
    {
        // The URL is expanded as the dbname; the name marks the connection in pg_stat_activity.
        const char *keys[] = {"dbname", "application_name", nullptr};
        const char *values[] = {url.c_str(), "tamarel-realtime", nullptr};
        // The final 1 makes libpq expand the URL given as dbname into its connection settings.
        conn = libpq().connectdbParams(keys, values, 1);
        if (libpq().status(conn) != CONNECTION_OK) {
            const std::string reason = libpq().errorMessage(conn);
            dropConnection();
            throw StoreError("Cannot connect to PostgreSQL for realtime notices: " + reason);
        }
        // Server notices such as warnings are discarded instead of printed by libpq's default
        // processor.
        libpq().setNoticeProcessor(
            conn, [](void *, const char *) {}, nullptr);
        ResultPtr result(libpq().exec(conn, kListen));
        if (libpq().resultStatus(result.get()) != PGRES_COMMAND_OK) {
            dropConnection();
            throw StoreError("PostgreSQL refused LISTEN for realtime notices");
        }
    }

    void dropConnection()
    {
        libpq().finish(conn);
        // A null conn is how run() and wait() know that the connection must be opened again.
        conn = nullptr;
    }

    void run()
    {
        // Zero until a reconnect fails. max(0*2, 100ms) makes the first retry wait 100 ms.
        std::chrono::milliseconds backoff{0};
        while (!stopping) {
            if (!conn) {
                try {
                    connect();
                    std::fprintf(stderr, "tamarel-server: realtime channel to PostgreSQL open again\n");
                    backoff = 0ms;
                } catch (const StoreError &) {
                    backoff = std::min(std::max(backoff * 2, std::chrono::milliseconds(100)), kMaxBackoff);
                    // With no connection, wait polls only the eventfd, so a new notice or
                    // destruction cuts the backoff short. A notice arriving this way still waits
                    // in the queue until connect succeeds.
                    wait(static_cast<int>(backoff.count()));
                    continue;
                }
            }
            // flush or take may drop the connection; then the loop skips the blocking wait and
            // reconnects at once.
            flush();
            if (conn) {
                take();
            }
            if (conn) {
                wait(-1);
            }
        }
    }

    // Until something arrives on the connection, a notice is queued, or the timeout passes.
    void wait(int timeoutMs)
    {
        // When conn is null, poll is given a count of 1, so the placeholder -1 entry is never
        // examined. Data waiting on the socket is not read here; take() consumes it.
        pollfd fds[2] = {{wake, POLLIN, 0}, {conn ? libpq().socket(conn) : -1, POLLIN, 0}};
        if (::poll(fds, conn ? 2 : 1, timeoutMs) > 0 && (fds[0].revents & POLLIN)) {
            std::uint64_t count = 0;
            // Reading an eventfd returns its counter and resets it to zero, so several signals
            // collapse into one wake-up and the next poll blocks again.
            [[maybe_unused]] const auto got = ::read(wake, &count, sizeof count);
        }
    }

    void flush()
    {
        while (conn) {
            std::string batch;
            std::size_t count = 0;
            {
                std::lock_guard lock(mutex);
                // For example, 600 queued notices go out as 256, 256 and 88 across three passes of
                // this loop. Building the literal and erasing happen under the lock, and the
                // database call happens after it is released, so send() never waits on the
                // network.
                count = std::min(queue.size(), kMaxBatch);
                if (count == 0) {
                    return;
                }
                batch = textArray(queue, count);
                queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
            }
            const char *params[] = {batch.c_str()};
            ResultPtr result(libpq().execParams(conn, kNotify, 1, nullptr, params, nullptr, nullptr, 0));
            // A failed batch is not sent again: whether it reached the others is unknown,
            // and a notice that arrives twice is worse than one missed.
            if (libpq().status(conn) != CONNECTION_OK) {
                lose(count, "the connection was lost");
                connectionLost();
            } else if (libpq().resultStatus(result.get()) != PGRES_TUPLES_OK) {
                const char *primary = libpq().resultErrorField(result.get(), PG_DIAG_MESSAGE_PRIMARY);
                lose(count, primary ? primary : "PostgreSQL refused them");
            }
        }
    }

    // consumeInput reads whatever the socket holds; notifies then hands back the parsed
    // notifications one at a time.
    void take()
    {
        if (!libpq().consumeInput(conn)) {
            return connectionLost();
        }
        while (PGnotify *notify = libpq().notifies(conn)) {
            const std::string_view payload(notify->extra);
            const auto space = payload.find(' ');
            // A payload beginning with this process's own tag is skipped. A payload with no space
            // carries no tag and is skipped too. Otherwise the notice is the text after the first
            // space.
            if (!payload.starts_with(tag) && space != std::string_view::npos) {
                deliver(payload.substr(space + 1));
            }
            libpq().freemem(notify);
        }
    }

    // Exceptions from the callback are logged and swallowed, so one bad notice does not end the
    // thread.
    void deliver(std::string_view notice)
    {
        try {
            receive(notice);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "tamarel-server: a realtime notice from another process was not delivered: %s\n",
                         error.what());
        }
    }

    void connectionLost()
    {
        std::fprintf(stderr, "tamarel-server: realtime channel to PostgreSQL lost; opening it again\n");
        dropConnection();
    }

    const std::string url;
    const Receive receive;
    const std::string tag;
    const int wake;
    PGconn *conn = nullptr;
    std::atomic<bool> stopping{false};
    std::atomic<std::uint64_t> dropped{0};
    std::mutex mutex;
    std::deque<std::string> queue;
    std::thread thread;
};

std::unique_ptr<NoticeChannel> NoticeChannel::open(const std::string &location, Receive receive)
{
    if (!isPostgresLocation(location)) {
        return nullptr;
    }
    // new is used because the constructor is private and make_unique cannot reach it. Loop's
    // constructor throws StoreError when the first connect fails.
    return std::unique_ptr<NoticeChannel>(new NoticeChannel(std::make_unique<Loop>(location, std::move(receive))));
}

NoticeChannel::NoticeChannel(std::unique_ptr<Loop> loop)
    : loop_(std::move(loop))
{
}

NoticeChannel::~NoticeChannel() = default;

// The thread adds the tag; the notice itself is not checked against kMaxNotice here.
void NoticeChannel::send(std::string notice)
{
    loop_->enqueue(std::move(notice));
}

std::uint64_t NoticeChannel::droppedNotices() const
{
    return loop_->dropped.load();
}

} // namespace tamarel::server::store
