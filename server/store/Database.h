#pragma once

#include "server/store/Session.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tamarel::server::store {

// A postgresql:// (or postgres://) URL; anything else names a SQLite file.
bool isPostgresLocation(std::string_view location);

// The service's database: a pool of connections to one SQLite file or one
// PostgreSQL database. All access goes through a transaction: `write` for
// changes, `read` for queries. The work may run more than once when the database
// asks for a retry (a busy SQLite file, a PostgreSQL serialization failure), so
// it must do nothing but database calls.
class Database {
public:
    // `location`: see isPostgresLocation(). Applies pending migrations before returning.
    static std::unique_ptr<Database> open(const std::string &location, unsigned maxConnections);

    virtual ~Database();
    virtual Dialect dialect() const = 0;
    // Whether a read waits on nothing: neither the network nor other transactions.
    virtual bool readsNeverWait() const { return false; }

    template <class Work> auto write(Work &&work) { return transact(true, std::forward<Work>(work)); }
    template <class Work> auto read(Work &&work) { return transact(false, std::forward<Work>(work)); }

    // What a backend provides: connections that run transactions.
    class Connection : public Session {
    public:
        virtual void begin(bool forWrite) = 0;
        virtual void commit() = 0;
        virtual void rollback() = 0;
        // A connection that failed at the transport level is dropped, not pooled.
        virtual bool broken() const = 0;
    };

    // Thrown by a backend when the whole transaction should run again.
    class RetryTransaction : public StoreError {
    public:
        using StoreError::StoreError;
    };

protected:
    explicit Database(unsigned maxConnections);
    virtual std::unique_ptr<Connection> connect() = 0;
    // Whether concurrent writes commit together: one writer at a time holds the
    // whole database, so each commit would otherwise hold it across its own flush.
    virtual bool groupsWrites() const { return false; }

private:
    template <class Work> auto transact(bool forWrite, Work &&work)
    {
        using Result = std::invoke_result_t<Work &, Session &>;
        if constexpr (std::is_void_v<Result>) {
            runTransaction(forWrite, [&](Session &session) { work(session); });
        } else {
            std::optional<Result> result;
            runTransaction(forWrite, [&](Session &session) { result.emplace(work(session)); });
            return std::move(*result);
        }
    }

    using Work = std::function<void(Session &)>;
    struct GroupedWrite {
        const Work *work;
        std::exception_ptr error;
        bool done = false;
    };

    void runTransaction(bool forWrite, const Work &work);
    void runGrouped(const Work &work);
    void commitGroup(const std::vector<GroupedWrite *> &group);
    std::unique_ptr<Connection> acquire();
    void release(std::unique_ptr<Connection> connection);

    std::mutex groupMutex_;
    std::condition_variable groupChanged_;
    std::deque<GroupedWrite *> waiting_;
    bool committing_ = false;

    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    unsigned open_ = 0;
    unsigned maxConnections_;
};

} // namespace tamarel::server::store
