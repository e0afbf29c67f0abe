#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamarel::server::net {

// %XX sequences decoded; '+' stays a plus (tokens in standard base64 carry it).
// Nothing when a '%' is not followed by two hex digits.
std::optional<std::string> percentDecode(std::string_view text);

struct Target {
    std::string_view path;
    std::string_view query;
};
Target splitTarget(std::string_view target);

using QueryItems = std::vector<std::pair<std::string, std::string>>;
// Nothing when an item is not validly encoded.
std::optional<QueryItems> parseQuery(std::string_view query);

} // namespace tamarel::server::net
