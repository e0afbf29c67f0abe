#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamarel::server::net {

// A request as the dispatcher sees it: already read in full, within its body limit.
struct HttpRequest {
    std::string method; // upper case, e.g. "GET"
    std::string target; // path and query as sent
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string remoteAddress;

    // Case-insensitive; empty when absent.
    std::string_view header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

inline constexpr std::size_t kDefaultBodyLimit = 1024 * 1024;

} // namespace tamarel::server::net
