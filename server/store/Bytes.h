#pragma once

#include "server/store/Session.h"

#include <string>
#include <string_view>

namespace tamarel::server::store {

// Binary columns on both databases: SQLite binds the bytes as they are and
// casts them to a blob; PostgreSQL takes hex into its bytea and gives hex back.

// The placeholder that binds `bytesValue` into a binary column.
std::string_view bytesParameter(Dialect dialect);
// The bound value for `bytesParameter`.
Value bytesValue(Dialect dialect, std::string_view bytes);
// `column` selected as hex on either database, for `fromHexColumn`.
std::string hexColumn(Dialect dialect, std::string_view column);
// `column` selected so that `bytesOf` reads it back.
std::string bytesColumn(Dialect dialect, std::string_view column);
// The bytes of a cell selected with `bytesColumn`.
std::string bytesOf(Dialect dialect, const std::string &cell);

// Bytes from hex text (either case), as `hexEncode` wrote or a database gave it.
std::string hexDecode(std::string_view hex);

} // namespace tamarel::server::store
