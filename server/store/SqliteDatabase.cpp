#include "server/store/SqliteDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace tamarel::server::store {

namespace {

// A locked database is retried for up to this long before SQLITE_BUSY reaches fail() and becomes
// RetryTransaction.
constexpr int kBusyTimeoutMs = 10000;

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

class SqliteConnection final : public Database::Connection {
public:
    explicit SqliteConnection(const std::string &path)
    {
        // With NOMUTEX, each connection must be used by only one thread at a time.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 can leave a handle even on failure, which must still be closed. A
            // null handle means allocation failed.
            const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("Cannot open the database file " + path + ": " + reason);
        }
        // Extended codes let fail() tell a unique or primary-key conflict from other constraint
        // failures.
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        try {
            // WAL lets readers run beside the one writer; FULL makes every
            // acknowledged commit survive a power cut, not only a crash.
            plain("PRAGMA journal_mode=WAL");
            plain("PRAGMA synchronous=FULL");
            plain("PRAGMA foreign_keys=ON");
            // Pages are read through the shared mapping instead of a read call each,
            // which on a virtual machine costs more than the copy itself.
            plain("PRAGMA mmap_size=1073741824");
            // A group of writes keeps its changed pages until its commit instead of
            // writing them out half-way (and again when they change once more).
            plain("PRAGMA cache_spill=OFF");
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
    }

    // Every statement is finalized before close; SQLite refuses to close a connection with
    // statements still open.
    ~SqliteConnection() override
    {
        for (auto &[sql, statement] : statements_) {
            sqlite3_finalize(statement);
        }
        sqlite3_close(db_);
    }

    Dialect dialect() const override { return Dialect::Sqlite; }

    // Writers take the lock at BEGIN, so two writers never deadlock upgrading a read lock.
    // Both run as kept statements: every request opens a transaction.
    void begin(bool forWrite) override { run(forWrite ? "BEGIN IMMEDIATE" : "BEGIN", {}); }
    // A busy COMMIT reaches fail() like any statement and becomes RetryTransaction.
    void commit() override { run("COMMIT", {}); }
    void rollback() override
    {
        // Autocommit being off means a transaction is open. ROLLBACK errors are ignored, so
        // rollback does not throw.
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    bool broken() const override { return false; }

protected:
    Result run(std::string_view sql, std::span<const Value> params) override
    {
        sqlite3_stmt *statement = prepare(sql);
        // Resets and clears the bindings on every exit, including a throw from fail(), so the
        // cached statement is ready for its next use.
        struct Reset {
            sqlite3_stmt *statement;
            ~Reset()
            {
                sqlite3_reset(statement);
                sqlite3_clear_bindings(statement);
            }
        } reset{statement};

        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite numbers parameters from 1.
            const int index = static_cast<int>(i + 1);
            if (const auto *number = std::get_if<std::int64_t>(&params[i])) {
                sqlite3_bind_int64(statement, index, *number);
            } else if (const auto *text = std::get_if<std::string>(&params[i])) {
                // SQLITE_STATIC makes SQLite use the caller's bytes without copying them; they
                // outlive the statement's use because the bindings are cleared before run returns.
                sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
            } else {
                sqlite3_bind_null(statement, index);
            }
        }

        Result result;
        const int columns = sqlite3_column_count(statement);
        for (;;) {
            const int rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) {
                break;
            }
            if (rc != SQLITE_ROW) {
                fail(rc);
            }
            std::vector<std::optional<std::string>> cells;
            cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                    cells.emplace_back();
                } else {
                    // sqlite3_column_text converts numbers to text, and bytes is read after that
                    // conversion so the length matches it.
                    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                    cells.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
                }
            }
            result.rows.emplace_back(std::move(cells));
        }
        result.changed = sqlite3_changes64(db_);
        return result;
    }

private:
    sqlite3_stmt *prepare(std::string_view sql)
    {
        auto found = statements_.find(sql);
        if (found != statements_.end()) {
            return found->second;
        }
        sqlite3_stmt *statement = nullptr;
        // A failed prepare throws from fail() before anything is cached.
        const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                          &statement, nullptr);
        if (rc != SQLITE_OK) {
            fail(rc);
        }
        statements_.emplace(std::string(sql), statement);
        return statement;
    }

    void plain(const char *sql)
    {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            fail(rc);
        }
    }

    [[noreturn]] void fail(int rc)
    {
        // The low byte is the primary code. For example, SQLITE_BUSY_SNAPSHOT (517) & 0xff gives
        // SQLITE_BUSY (5), so every busy and locked variant is retried.
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
            throw Database::RetryTransaction(sqlite3_errmsg(db_));
        }
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY) {
            throw UniqueViolation(sqlite3_errmsg(db_));
        }
        throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }

    sqlite3 *db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt *, TextHash, std::equal_to<>> statements_;
};

} // namespace

SqliteDatabase::SqliteDatabase(std::string path, unsigned maxConnections)
    : Database(maxConnections)
    , path_(std::move(path))
{
    namespace fs = std::filesystem;
    const auto folder = fs::path(path_).parent_path();
    // Only a folder created here is restricted to its owner; an existing folder keeps its mode.
    if (!folder.empty() && !fs::exists(folder)) {
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    }
    // The file holds every organization's books and password hashes: the service's
    // user only. SQLite gives its -wal and -shm files the mode of the database file.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 || ::fchmod(fd, 0600) != 0) {
        // errno is read before close can change it.
        const auto reason = std::string(std::strerror(errno));
        if (fd >= 0) {
            ::close(fd);
        }
        throw StoreError("Cannot open the database file " + path_ + ": " + reason);
    }
    ::close(fd);
}

std::unique_ptr<Database::Connection> SqliteDatabase::connect()
{
    return std::make_unique<SqliteConnection>(path_);
}

} // namespace tamarel::server::store
