#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tamarel::server::inventory {

// Reads the top-level fields `names` of one stored record's JSON text into
// `values` (one per name, same order) as the database's own JSON field read gives
// them: a string unescaped, any other value as its JSON text, a missing or null
// field as "". Nothing else of the record is decoded: the stock summary reads a
// few fields of every item, and decoding whole records (or asking the database
// for each field) cost most of its time. Text that is not one JSON object leaves
// every value "" and answers false; nothing is read past the end of the text.
bool readTopFields(std::string_view record, std::span<const std::string_view> names, std::span<std::string> values);

} // namespace tamarel::server::inventory
