#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tamarel::server::store {

// Notices between the service processes that share one PostgreSQL database:
// LISTEN/NOTIFY on one channel, over a connection of the channel's own. What a
// process sends is tagged with the process's id, so it skips its own notices
// and every other process gets each one once. A lost connection is opened again
// (notices sent meanwhile wait in a bounded queue; those sent by others while it
// was down are missed, and the clients' reconnect reloads cover them).
class NoticeChannel {
public:
    // Called on the channel's thread with each notice another process sent.
    using Receive = std::function<void(std::string_view notice)>;

    // PostgreSQL refuses payloads of 8000 bytes and more; the tag takes its share.
    static constexpr std::size_t kMaxNotice = 7900;

    // Listens before it returns, so nothing sent after that is missed. nullptr for
    // a SQLite file: one process only, nothing to cross. Throws StoreError when the
    // database cannot be reached.
    static std::unique_ptr<NoticeChannel> open(const std::string &location, Receive receive);

    ~NoticeChannel();
    NoticeChannel(const NoticeChannel &) = delete;
    NoticeChannel &operator=(const NoticeChannel &) = delete;

    // Queued and sent in order by the channel's thread: the caller never waits on the database.
    void send(std::string notice);
    // Notices that never reached the other processes: the queue overflowed while
    // the connection was down, or PostgreSQL refused their batch.
    std::uint64_t droppedNotices() const;

    struct Loop;

private:
    explicit NoticeChannel(std::unique_ptr<Loop> loop);
    std::unique_ptr<Loop> loop_;
};

} // namespace tamarel::server::store
