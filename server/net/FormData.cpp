/*
 * Parses a multipart/form-data body strictly. The Content-Type value is split into a type and
 * parameters to find the boundary, then the body is walked delimiter by delimiter: each part's
 * header block becomes a FormPart, and its content is copied up to the next CRLF plus delimiter.
 * Any deviation, such as a missing delimiter, an oversized header block, a malformed header or too
 * many parts, makes the whole parse return nothing rather than a partial result.
 */
#include "server/net/FormData.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace tamarel::server::net {

namespace {

// Matches the 70-character limit on boundaries in the multipart standard.
constexpr std::size_t kMaxBoundary = 70;
// A part whose header block is longer than this fails the whole parse.
constexpr std::size_t kMaxPartHeaders = 8 * 1024;

std::string lower(std::string_view text)
{
    std::string out(text);
    // Each char is cast to unsigned char first, because std::tolower is undefined for negative
    // char values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// A header value of the form `type; key=value; key="quoted \" value"`: the
// lower-cased type and its parameters by lower-cased key. Nothing when a quoted
// string is left open or a key comes twice.
struct HeaderValue {
    std::string type;
    std::map<std::string, std::string> params;
};

std::optional<HeaderValue> parseHeaderValue(std::string_view text)
{
    HeaderValue value;
    const auto semicolon = text.find(';');
    // With no semicolon, substr takes the whole text, so the value is just its type with no
    // parameters.
    value.type = lower(trim(text.substr(0, semicolon)));
    if (semicolon == std::string_view::npos) {
        return value;
    }
    auto rest = text.substr(semicolon + 1);
    while (!trim(rest).empty()) {
        rest = trim(rest);
        const auto equals = rest.find('=');
        if (equals == std::string_view::npos) {
            return std::nullopt;
        }
        const auto key = lower(trim(rest.substr(0, equals)));
        rest = trim(rest.substr(equals + 1));
        std::string parsed;
        if (!rest.empty() && rest.front() == '"') {
            std::size_t at = 1;
            // Copies up to the closing quote; a backslash makes the next character literal, so
            // `"a\"b"` yields a"b, while a backslash as the last character is copied itself and
            // leaves the quote open.
            for (; at < rest.size() && rest[at] != '"'; ++at) {
                if (rest[at] == '\\' && at + 1 < rest.size()) {
                    ++at;
                }
                parsed += rest[at];
            }
            if (at >= rest.size()) {
                return std::nullopt;
            }
            rest = trim(rest.substr(at + 1));
            // After a quoted value only another parameter may follow, so `"x"y` is rejected.
            if (!rest.empty() && rest.front() != ';') {
                return std::nullopt;
            }
        } else {
            const auto end = rest.find(';');
            parsed = std::string(trim(rest.substr(0, end)));
            // Leaves the semicolon at the front of rest so that the shared step below drops it.
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
        }
        if (!rest.empty()) {
            rest.remove_prefix(1);
        }
        // An empty key fails, and so does a repeated key even when it differs in case, as in
        // `name=a; NAME=b`, because keys are lower-cased.
        if (key.empty() || !value.params.emplace(key, std::move(parsed)).second) {
            return std::nullopt;
        }
    }
    return value;
}

bool validBoundary(std::string_view boundary)
{
    // Printable ASCII only; a space is allowed inside but not as the last character.
    return !boundary.empty() && boundary.size() <= kMaxBoundary && boundary.back() != ' ' &&
           std::all_of(boundary.begin(), boundary.end(), [](unsigned char c) { return c >= 0x20 && c < 0x7f; });
}

// The headers of one part, each line `Name: value`; nothing for a line without
// a colon, a folded line or a part that does not describe itself as form data.
std::optional<FormPart> partOf(std::string_view headers)
{
    FormPart part;
    part.contentType = "text/plain";
    bool described = false;
    while (!headers.empty()) {
        const auto end = headers.find("\r\n");
        const auto line = headers.substr(0, end);
        // The last line need not end in CRLF, because the caller cuts the block just before the
        // blank line.
        headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 2);
        const auto colon = line.find(':');
        // A line starting with a space or tab would continue the previous header, and that is not
        // accepted.
        if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t') {
            return std::nullopt;
        }
        const auto name = lower(line.substr(0, colon));
        const auto value = parseHeaderValue(line.substr(colon + 1));
        if (!value) {
            return std::nullopt;
        }
        // Headers other than these two must still parse as header values, but are otherwise
        // ignored.
        if (name == "content-disposition") {
            const auto field = value->params.find("name");
            // A second Content-Disposition fails, as does one without a non-empty name.
            if (described || value->type != "form-data" || field == value->params.end() || field->second.empty()) {
                return std::nullopt;
            }
            described = true;
            part.name = field->second;
            if (const auto file = value->params.find("filename"); file != value->params.end()) {
                part.fileName = file->second;
            }
        } else if (name == "content-type") {
            if (value->type.find('/') == std::string::npos) {
                return std::nullopt;
            }
            // Parameters such as charset are dropped; only the lower-cased type/subtype is kept.
            part.contentType = value->type;
        }
    }
    if (!described) {
        return std::nullopt;
    }
    return part;
}

} // namespace

std::optional<std::vector<FormPart>> parseFormData(std::string_view contentType, std::string_view body,
                                                   std::size_t maxParts)
{
    const auto type = parseHeaderValue(contentType);
    if (!type || type->type != "multipart/form-data") {
        return std::nullopt;
    }
    const auto boundary = type->params.find("boundary");
    if (boundary == type->params.end() || !validBoundary(boundary->second)) {
        return std::nullopt;
    }
    const std::string delimiter = "--" + boundary->second;
    const std::string separator = "\r\n" + delimiter;
    // No preamble is allowed before the first delimiter.
    if (!body.starts_with(delimiter)) {
        return std::nullopt;
    }
    std::vector<FormPart> parts;
    // For boundary B, the body `--B\r\nContent-Disposition: form-data; name=a\r\n\r\nhi\r\n--B--`
    // starts here at offset 3 and yields one part named a whose body is hi.
    std::size_t at = delimiter.size();
    for (;;) {
        const auto rest = body.substr(at);
        // After a delimiter, `--` closes the body and a CRLF opens a new part; anything else
        // fails.
        if (rest.starts_with("--")) {
            // The closing delimiter; whatever follows its line is an epilogue.
            const auto after = rest.substr(2);
            if (!after.empty() && !after.starts_with("\r\n")) {
                return std::nullopt;
            }
            break;
        }
        // Reaching maxParts here while another part is starting means the body has more than
        // maxParts parts.
        if (!rest.starts_with("\r\n") || parts.size() == maxParts) {
            return std::nullopt;
        }
        const auto headersStart = at + 2;
        const auto headersEnd = body.find("\r\n\r\n", headersStart);
        if (headersEnd == std::string_view::npos || headersEnd - headersStart > kMaxPartHeaders) {
            return std::nullopt;
        }
        auto part = partOf(body.substr(headersStart, headersEnd - headersStart));
        if (!part) {
            return std::nullopt;
        }
        const auto contentStart = headersEnd + 4;
        // Because the search is for CRLF plus delimiter, the boundary text inside content without
        // a CRLF before it does not end the part.
        const auto contentEnd = body.find(separator, contentStart);
        if (contentEnd == std::string_view::npos) {
            return std::nullopt;
        }
        part->body = std::string(body.substr(contentStart, contentEnd - contentStart));
        parts.push_back(std::move(*part));
        // Skips the CRLF and delimiter, leaving at on either the closing `--` or the CRLF of the
        // next part.
        at = contentEnd + separator.size();
    }
    return parts;
}

} // namespace tamarel::server::net
