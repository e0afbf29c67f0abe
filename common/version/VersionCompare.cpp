/*
 * Compares dotted version strings numerically. Each string is split into parts that are either a
 * number or a marker for a non-number, and the two lists are then walked side by side.
 */
#include "common/version/VersionCompare.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

namespace tamarel {
namespace {

// nullopt marks a part that is not a number.
std::vector<std::optional<unsigned long long>> splitParts(std::string_view version)
{
    std::vector<std::optional<unsigned long long>> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = version.find('.', start);
        const std::string_view text = version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        unsigned long long value = 0;
        // from_chars must consume the whole part. An empty part, a sign, a letter or a value
        // beyond unsigned long long all become nullopt; for example, "1..2" gives 1, none, 2.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
            parts.emplace_back(std::nullopt);
        else
            parts.emplace_back(value);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

} // namespace

bool isNewerVersion(std::string_view candidate, std::string_view current)
{
    const auto a = splitParts(candidate);
    const auto b = splitParts(current);
    const size_t length = std::max(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        const std::optional<unsigned long long> left = i < a.size() ? a[i] : 0ULL;
        const std::optional<unsigned long long> right = i < b.size() ? b[i] : 0ULL;
        if (!left || !right)
            return false;
        // The first differing position decides: "1.10" against "1.9" is newer since 10 > 9, while
        // "1.2" against "1.2.0" pads to equal and ends false.
        if (*left != *right)
            return *left > *right;
    }
    return false;
}

} // namespace tamarel
