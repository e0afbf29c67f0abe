/*
 * Looks up a request header by name with an ASCII case-insensitive comparison and returns the
 * first match's value; the view points into the stored header, so it is valid only as long as the
 * request is.
 */
#include "server/net/Http.h"

#include <cctype>

namespace tamarel::server::net {

std::string_view HttpRequest::header(std::string_view name) const
{
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
                return false;
            }
        }
        return true;
    };
    for (const auto &[key, value] : headers) {
        if (same(key, name)) {
            return value;
        }
    }
    return {};
}

} // namespace tamarel::server::net
