/*
 * PostgreSQL moves bytea values as hex, encoded by decode/encode in SQL and by hexEncode/hexDecode
 * here. SQLite binds and reads the raw bytes.
 */
#include "server/store/Bytes.h"

#include "server/core/Encoding.h"

namespace tamarel::server::store {

std::string_view bytesParameter(Dialect dialect)
{
    return dialect == Dialect::Postgres ? "decode(?, 'hex')" : "CAST(? AS BLOB)";
}

Value bytesValue(Dialect dialect, std::string_view bytes)
{
    return dialect == Dialect::Postgres ? hexEncode(bytes) : std::string(bytes);
}

std::string hexColumn(Dialect dialect, std::string_view column)
{
    const std::string name(column);
    return dialect == Dialect::Postgres ? "encode(" + name + ", 'hex')" : "hex(" + name + ")";
}

std::string bytesColumn(Dialect dialect, std::string_view column)
{
    return dialect == Dialect::Postgres ? hexColumn(dialect, column) : std::string(column);
}

std::string bytesOf(Dialect dialect, const std::string &cell)
{
    return dialect == Dialect::Postgres ? hexDecode(cell) : cell;
}

std::string hexDecode(std::string_view hex)
{
    // `| 0x20` lowercases a letter, so "4A" and "4a" both give the byte 0x4A.
    const auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    // An odd trailing digit is dropped.
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(digit(hex[2 * i]) << 4 | digit(hex[2 * i + 1]));
    }
    return bytes;
}

} // namespace tamarel::server::store
