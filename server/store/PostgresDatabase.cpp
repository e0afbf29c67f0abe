/*
 * Runs SQL on PostgreSQL through libpq for the store's Database. Each connection sends transaction
 * control as plain statements, and every other statement as a named prepared statement cached per
 * connection by its SQL text, after its `?` placeholders are renumbered to $n. Parameters go as
 * text, and results come back as rows of optional strings plus the changed-row count. Failures are
 * mapped by SQLSTATE to UniqueViolation, RetryTransaction or StoreError. PostgresDatabase makes a
 * new connection from its URL on each connect() call.
 */
#include "server/store/PostgresDatabase.h"

#include "server/store/LibPq.h"

#include <memory>
#include <unordered_map>

namespace tamarel::server::store {

namespace {

// is_transparent, together with std::equal_to<>, lets prepared_.find take a string_view without
// building a std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

struct ResultDeleter {
    void operator()(PGresult *result) const { libpq().clear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

class PostgresConnection final : public Database::Connection {
public:
    explicit PostgresConnection(const std::string &url)
        : conn_(libpq().connectdb(url.c_str()))
    {
        // connectdb returns an object even on failure, so it is finished here before the throw.
        if (libpq().status(conn_) != CONNECTION_OK) {
            const std::string reason = libpq().errorMessage(conn_);
            libpq().finish(conn_);
            throw StoreError("Cannot connect to PostgreSQL: " + reason);
        }
        libpq().setNoticeProcessor(
            conn_, [](void *, const char *) {}, nullptr);
    }

    ~PostgresConnection() override { libpq().finish(conn_); }

    Dialect dialect() const override { return Dialect::Postgres; }
    // A read sees one snapshot across all its statements (a record and its lines, a
    // page and its count), which READ COMMITTED would take afresh for each statement.
    void begin(bool forWrite) override
    {
        // Writers run at the server's default isolation level.
        plain(forWrite ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    }
    void commit() override
    {
        // When no transaction is open, nothing is sent.
        if (libpq().transactionStatus(conn_) != PQTRANS_IDLE) {
            plain("COMMIT");
        }
    }
    void rollback() override
    {
        if (libpq().transactionStatus(conn_) != PQTRANS_IDLE) {
            // The result is freed without being checked, so rollback does not throw when ROLLBACK
            // fails.
            ResultPtr(libpq().exec(conn_, "ROLLBACK"));
        }
    }
    bool broken() const override { return libpq().status(conn_) != CONNECTION_OK; }

protected:
    Result run(std::string_view sql, std::span<const Value> params) override
    {
        const std::string &name = prepare(sql);
        std::vector<std::string> numbers;
        // The reserve keeps numbers from reallocating; a move would change the c_str() pointers of
        // short strings already stored in values.
        numbers.reserve(params.size());
        std::vector<const char *> values;
        values.reserve(params.size());
        for (const auto &param : params) {
            if (const auto *number = std::get_if<std::int64_t>(&param)) {
                values.push_back(numbers.emplace_back(std::to_string(*number)).c_str());
            } else if (const auto *text = std::get_if<std::string>(&param)) {
                values.push_back(text->c_str());
            } else {
                // A null pointer makes libpq send SQL NULL for that parameter.
                values.push_back(nullptr);
            }
        }
        ResultPtr result(libpq().execPrepared(conn_, name.c_str(), static_cast<int>(values.size()), values.data(),
                                              nullptr, nullptr, 0));
        check(result.get());

        Result out;
        const int rows = libpq().ntuples(result.get());
        const int columns = libpq().nfields(result.get());
        out.rows.reserve(static_cast<std::size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            std::vector<std::optional<std::string>> cells;
            cells.reserve(static_cast<std::size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                if (libpq().getisnull(result.get(), r, c)) {
                    cells.emplace_back();
                } else {
                    cells.emplace_back(std::string(libpq().getvalue(result.get(), r, c),
                                                   static_cast<std::size_t>(libpq().getlength(result.get(), r, c))));
                }
            }
            out.rows.emplace_back(std::move(cells));
        }
        const char *changed = libpq().cmdTuples(result.get());
        // An empty command count, as for statements that report none, becomes 0.
        out.changed = changed && *changed ? std::stoll(changed) : 0;
        return out;
    }

private:
    const std::string &prepare(std::string_view sql)
    {
        auto found = prepared_.find(sql);
        if (found != prepared_.end()) {
            return found->second;
        }
        // The map only grows, so names stay unique on this connection. For example, the third
        // distinct SQL text becomes s2. A failed prepare throws before anything is inserted, so
        // its name is used for the next attempt.
        std::string name = "s" + std::to_string(prepared_.size());
        ResultPtr result(libpq().prepare(conn_, name.c_str(), numberPlaceholders(sql).c_str(), 0, nullptr));
        check(result.get());
        // References into an unordered_map survive rehashing, so the returned name stays valid
        // while the connection lives.
        return prepared_.emplace(std::string(sql), std::move(name)).first->second;
    }

    void plain(const char *sql)
    {
        ResultPtr result(libpq().exec(conn_, sql));
        check(result.get());
    }

    void check(PGresult *result)
    {
        const auto status = libpq().resultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            return;
        }
        const char *state = libpq().resultErrorField(result, PG_DIAG_SQLSTATE);
        const std::string code = state ? state : "";
        // The primary message only: the full text may quote parameter values.
        const char *primary = libpq().resultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        const std::string message = primary ? primary : libpq().errorMessage(conn_);
        // 23505 is unique_violation; 40001 and 40P01 below are serialization_failure and
        // deadlock_detected.
        if (code == "23505") {
            throw UniqueViolation(message);
        }
        // Serialization failure, deadlock: the transaction may simply run again.
        if (code == "40001" || code == "40P01") {
            throw Database::RetryTransaction(message);
        }
        throw StoreError("PostgreSQL: " + message);
    }

    PGconn *conn_;
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> prepared_;
};

} // namespace

// A single quote toggles the quoted state, so a doubled '' leaves the state unchanged. For
// example, SELECT ? WHERE a = '?' AND b = ? becomes SELECT $1 WHERE a = '?' AND b = $2.
std::string numberPlaceholders(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    bool quoted = false;
    for (const char c : sql) {
        if (c == '\'') {
            quoted = !quoted;
        }
        if (c == '?' && !quoted) {
            out += '$';
            out += std::to_string(next++);
        } else {
            out += c;
        }
    }
    return out;
}

PostgresDatabase::PostgresDatabase(std::string url, unsigned maxConnections)
    : Database(maxConnections)
    , url_(std::move(url))
{
}

// Each call opens a fresh connection and throws StoreError when PostgreSQL cannot be reached.
std::unique_ptr<Database::Connection> PostgresDatabase::connect()
{
    return std::make_unique<PostgresConnection>(url_);
}

} // namespace tamarel::server::store
