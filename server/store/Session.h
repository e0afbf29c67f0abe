#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tamarel::server::store {

// A bound parameter. SQL is written once with `?` placeholders for both backends.
using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;

class Row {
public:
    explicit Row(std::vector<std::optional<std::string>> cells)
        : cells_(std::move(cells))
    {
    }

    bool isNull(std::size_t column) const { return !cells_.at(column).has_value(); }
    const std::string &text(std::size_t column) const;
    std::optional<std::string> optionalText(std::size_t column) const { return cells_.at(column); }
    std::int64_t integer(std::size_t column) const;

private:
    std::vector<std::optional<std::string>> cells_;
};

using Rows = std::vector<Row>;

enum class Dialect { Sqlite, Postgres };

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A unique index refused the change (a duplicate id, number or e-mail).
class UniqueViolation : public StoreError {
public:
    using StoreError::StoreError;
};

// One connection inside one transaction. Only prepared statements run through it.
class Session {
public:
    virtual ~Session() = default;
    virtual Dialect dialect() const = 0;

    Rows query(std::string_view sql, std::initializer_list<Value> params = {})
    {
        return run(sql, {params.begin(), params.size()}).rows;
    }
    Rows query(std::string_view sql, const std::vector<Value> &params) { return run(sql, params).rows; }
    // Number of rows changed.
    std::int64_t execute(std::string_view sql, std::initializer_list<Value> params = {})
    {
        return run(sql, {params.begin(), params.size()}).changed;
    }
    std::int64_t execute(std::string_view sql, const std::vector<Value> &params) { return run(sql, params).changed; }

    // `body` of a documents row read as a JSON field, in this backend's words: an SQL
    // expression taking the field's path as the next `?`, and the path to bind. A dotted
    // field reads inside nested objects ("billTo.name").
    std::string_view jsonFieldExpression(std::string_view field) const;
    std::string jsonFieldPath(std::string_view field) const;

protected:
    struct Result {
        Rows rows;
        std::int64_t changed = 0;
    };
    virtual Result run(std::string_view sql, std::span<const Value> params) = 0;
};

} // namespace tamarel::server::store
