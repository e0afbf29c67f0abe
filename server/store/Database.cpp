#include "server/store/Database.h"

#include "server/store/Migrations.h"
#include "server/store/PostgresDatabase.h"
#include "server/store/SqliteDatabase.h"

#include <charconv>

namespace tamarel::server::store {

namespace {
constexpr int kMaxAttempts = 8;
constexpr std::size_t kMaxGroup = 64;
} // namespace

const std::string &Row::text(std::size_t column) const
{
    static const std::string empty;
    const auto &cell = cells_.at(column);
    return cell ? *cell : empty;
}

// A cell that is not a whole number is a fault of the schema or the query, never 0.
std::int64_t Row::integer(std::size_t column) const
{
    const auto &cell = cells_.at(column);
    if (!cell) {
        throw StoreError("Column " + std::to_string(column) + " holds no number");
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(cell->data(), cell->data() + cell->size(), value);
    if (error != std::errc{} || end != cell->data() + cell->size() || cell->empty()) {
        throw StoreError("Column " + std::to_string(column) + " holds no whole number");
    }
    return value;
}

std::string_view Session::jsonFieldExpression(std::string_view field) const
{
    if (dialect() == Dialect::Postgres) {
        return field.find('.') == std::string_view::npos ? "(body ->> ?)" : "(body #>> CAST(? AS text[]))";
    }
    return "CAST(json_extract(body, ?) AS TEXT)";
}

std::string Session::jsonFieldPath(std::string_view field) const
{
    const bool postgres = dialect() == Dialect::Postgres;
    if (postgres && field.find('.') == std::string_view::npos) {
        return std::string(field);
    }
    // Each name is quoted, as a PostgreSQL array element and as an SQLite path step.
    std::string path = postgres ? "{" : "$";
    std::size_t start = 0;
    while (start <= field.size()) {
        const auto end = std::min(field.find('.', start), field.size());
        std::string name;
        for (const char c : field.substr(start, end - start)) {
            if (c == '"' || c == '\\') {
                name += '\\';
            }
            name += c;
        }
        path += postgres ? (start == 0 ? "\"" : ",\"") + name + "\"" : ".\"" + name + "\"";
        start = end + 1;
    }
    return postgres ? path + "}" : path;
}

bool isPostgresLocation(std::string_view location)
{
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::unique_ptr<Database> Database::open(const std::string &location, unsigned maxConnections)
{
    std::unique_ptr<Database> database;
    if (isPostgresLocation(location)) {
        database = std::make_unique<PostgresDatabase>(location, maxConnections);
    } else {
        database = std::make_unique<SqliteDatabase>(location, maxConnections);
    }
    database->write([](Session &session) { migrate(session); });
    return database;
}

Database::Database(unsigned maxConnections)
    : maxConnections_(maxConnections == 0 ? 1 : maxConnections)
{
}

Database::~Database() = default;

void Database::runTransaction(bool forWrite, const Work &work)
{
    if (forWrite && groupsWrites()) {
        return runGrouped(work);
    }
    for (int attempt = 1;; ++attempt) {
        auto connection = acquire();
        try {
            connection->begin(forWrite);
            work(*connection);
            connection->commit();
            release(std::move(connection));
            return;
        } catch (const RetryTransaction &) {
            connection->rollback();
            release(std::move(connection));
            if (attempt == kMaxAttempts) {
                throw StoreError("The database stayed busy; the change was not made");
            }
        } catch (...) {
            connection->rollback();
            release(std::move(connection));
            throw;
        }
    }
}

// Group commit: a write that finds no commit under way leads, taking every write
// waiting behind it into one transaction with one flush; each runs inside its own
// savepoint, so a write that fails is undone alone and the others still commit.
// Writes that arrive meanwhile wait for the next group. No write is answered
// before the commit that holds it.
void Database::runGrouped(const Work &work)
{
    GroupedWrite mine{&work, nullptr};
    std::unique_lock lock(groupMutex_);
    waiting_.push_back(&mine);
    groupChanged_.wait(lock, [&] { return mine.done || (!committing_ && waiting_.front() == &mine); });
    if (!mine.done) {
        committing_ = true;
        const auto count = std::min(waiting_.size(), kMaxGroup);
        const std::vector<GroupedWrite *> group(waiting_.begin(),
                                                waiting_.begin() + static_cast<std::ptrdiff_t>(count));
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(count));
        lock.unlock();
        commitGroup(group);
        lock.lock();
        for (auto *write : group) {
            write->done = true;
        }
        committing_ = false;
        groupChanged_.notify_all();
    }
    if (mine.error) {
        std::rethrow_exception(mine.error);
    }
}

// Never throws: whatever goes wrong is each write's error, so that the group's
// leader always hands the commit on and later writes do not wait forever.
void Database::commitGroup(const std::vector<GroupedWrite *> &group)
{
    const auto failAll = [&group](const std::exception_ptr &error) {
        for (auto *write : group) {
            write->error = error;
        }
    };
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<Connection> connection;
        try {
            connection = acquire();
        } catch (...) {
            return failAll(std::current_exception());
        }
        try {
            connection->begin(true);
            for (auto *write : group) {
                write->error = nullptr;
                connection->execute("SAVEPOINT grouped_write");
                try {
                    (*write->work)(*connection);
                } catch (const RetryTransaction &) {
                    throw;
                } catch (...) {
                    write->error = std::current_exception();
                    connection->execute("ROLLBACK TO grouped_write");
                }
                connection->execute("RELEASE grouped_write");
            }
            connection->commit();
            release(std::move(connection));
            return;
        } catch (const RetryTransaction &) {
            connection->rollback();
            release(std::move(connection));
            if (attempt == kMaxAttempts) {
                return failAll(
                    std::make_exception_ptr(StoreError("The database stayed busy; the change was not made")));
            }
        } catch (...) {
            // The transaction itself failed (its savepoint could not be undone, or the
            // commit): nothing of the group was made.
            const auto error = std::current_exception();
            connection->rollback();
            release(std::move(connection));
            return failAll(error);
        }
    }
}

std::unique_ptr<Database::Connection> Database::acquire()
{
    std::unique_lock lock(mutex_);
    available_.wait(lock, [this] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    ++open_;
    lock.unlock();
    try {
        return connect();
    } catch (...) {
        lock.lock();
        --open_;
        available_.notify_one();
        throw;
    }
}

void Database::release(std::unique_ptr<Connection> connection)
{
    std::lock_guard lock(mutex_);
    if (connection->broken()) {
        --open_;
    } else {
        idle_.push_back(std::move(connection));
    }
    available_.notify_one();
}

} // namespace tamarel::server::store
