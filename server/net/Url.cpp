/*
 * Parses a request target. splitTarget cuts the path from the query at the first '?'. parseQuery
 * splits the query on '&' and '=' and runs percentDecode on each key and value. One bad escape
 * anywhere makes the whole query invalid; the item is not just skipped.
 */
#include "server/net/Url.h"

#include "common/text/HexDigit.h"

namespace tamarel::server::net {

std::optional<std::string> percentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the '%'. For "a%4" (size 3, i = 1), 1 + 2 >= 3, so decoding
        // fails; for "a%41" (size 4), 3 < 4, so it decodes.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = text::hexDigitValue(text[i + 1]);
        const int low = text::hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // The decoded byte may be any value, including NUL or part of invalid UTF-8. The output is
        // raw bytes.
        out += static_cast<char>(high * 16 + low);
        // Skips the two hex digits; the loop's ++i then moves past the last one.
        i += 2;
    }
    return out;
}

Target splitTarget(std::string_view target)
{
    // Only the first '?' splits the target, so any later '?' stays in the query. A target with no
    // '?' has an empty query.
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) {
        return {target, {}};
    }
    return {target.substr(0, mark), target.substr(mark + 1)};
}

std::optional<QueryItems> parseQuery(std::string_view query)
{
    QueryItems items;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto item = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        // Empty items, as in "a=1&&b=2" or a trailing '&', are dropped.
        if (item.empty()) {
            continue;
        }
        const auto eq = item.find('=');
        auto key = percentDecode(item.substr(0, eq));
        // An item with no '=' gives its key with an empty value, so "flag" gives ("flag", "").
        // Only the first '=' splits, so "a=b=c" has the value "b=c".
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view{} : item.substr(eq + 1));
        if (!key || !value) {
            return std::nullopt;
        }
        // Duplicate keys are all kept, in order of appearance, and none are merged.
        items.emplace_back(std::move(*key), std::move(*value));
    }
    return items;
}

} // namespace tamarel::server::net
