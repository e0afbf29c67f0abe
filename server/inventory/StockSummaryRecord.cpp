/*
 * Reads chosen top-level members of one JSON object text without building a document.
 * readTopFields walks the object's keys with a Cursor, which skips whitespace before each token
 * and checks every read against the end of the text. A wanted member's string value is unescaped
 * into its slot, any other value is kept as its raw text, and null is left empty. Unwanted members
 * are skipped, nested objects and arrays by counting brackets. Any malformed step clears every
 * slot and returns false.
 */
#include "server/inventory/StockSummaryRecord.h"

#include "common/text/HexDigit.h"

#include <algorithm>

namespace tamarel::server::inventory {

namespace {

bool isBlank(char c)
{
    // The four whitespace characters JSON allows between tokens.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void appendUtf8(std::string &out, char32_t code)
{
    // One to four bytes, chosen by range; e.g. 0xe9 is below 0x800 and takes two bytes.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xe0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xf0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    }
}

constexpr char32_t kReplacement = 0xfffd;

bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

// A walk over JSON text that checks every step against the end of the text.
class Cursor {
public:
    explicit Cursor(std::string_view text)
        : text_(text)
    {
    }

    bool at(char c)
    {
        skipBlank();
        // Peeks after whitespace without moving past the character.
        return at_ < text_.size() && text_[at_] == c;
    }
    bool take(char c)
    {
        if (!at(c)) {
            return false;
        }
        ++at_;
        return true;
    }
    bool atEnd()
    {
        skipBlank();
        return at_ == text_.size();
    }

    // The string that starts here, unescaped into `out` when one is given.
    bool string(std::string *out)
    {
        if (!take('"')) {
            return false;
        }
        while (at_ < text_.size()) {
            // The run up to the next quote or backslash is copied in one append; a string with no
            // closing quote fails.
            const auto run = text_.find_first_of("\"\\", at_);
            if (run == std::string_view::npos) {
                return false;
            }
            if (out != nullptr) {
                out->append(text_.substr(at_, run - at_));
            }
            at_ = run + 1;
            if (text_[run] == '"') {
                return true;
            }
            if (!escape(out)) {
                return false;
            }
        }
        return false;
    }

    // The value that starts here, whatever it is, as its JSON text.
    bool value(std::string_view &raw)
    {
        skipBlank();
        const auto start = at_;
        if (at_ == text_.size()) {
            return false;
        }
        const char first = text_[at_];
        if (first == '"') {
            if (!string(nullptr)) {
                return false;
            }
        } else if (first == '{' || first == '[') {
            if (!nested()) {
                return false;
            }
        } else {
            // A number, true, false or null is taken up to whitespace, a comma or a closing
            // bracket; its text is not checked further, and an empty run fails.
            while (at_ < text_.size() && !isBlank(text_[at_]) && text_[at_] != ',' && text_[at_] != '}' &&
                   text_[at_] != ']') {
                ++at_;
            }
            if (at_ == start) {
                return false;
            }
        }
        raw = text_.substr(start, at_ - start);
        return true;
    }

private:
    void skipBlank()
    {
        while (at_ < text_.size() && isBlank(text_[at_])) {
            ++at_;
        }
    }

    // After a backslash.
    bool escape(std::string *out)
    {
        if (at_ == text_.size()) {
            return false;
        }
        const char c = text_[at_++];
        char plain = 0;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            plain = c;
            break;
        case 'b':
            plain = '\b';
            break;
        case 'f':
            plain = '\f';
            break;
        case 'n':
            plain = '\n';
            break;
        case 'r':
            plain = '\r';
            break;
        case 't':
            plain = '\t';
            break;
        case 'u':
            return codePoint(out);
        default:
            return false;
        }
        if (out != nullptr) {
            out->push_back(plain);
        }
        return true;
    }

    bool unit(char32_t &code)
    {
        // Fewer than four characters left fails before any is read.
        if (text_.size() - at_ < 4) {
            return false;
        }
        code = 0;
        for (int digit = 0; digit < 4; ++digit) {
            // Any character that is not a hex digit fails the escape.
            const int value = text::hexDigitValue(text_[at_++]);
            if (value < 0) {
                return false;
            }
            code = code * 16 + static_cast<char32_t>(value);
        }
        return true;
    }

    // After "\u": one UTF-16 unit, or a surrogate pair written as two escapes; a
    // surrogate without its partner reads as the replacement character.
    bool codePoint(std::string *out)
    {
        char32_t code = 0;
        if (!unit(code)) {
            return false;
        }
        if (isHighSurrogate(code) && text_.substr(at_, 2) == "\\u") {
            const auto pairStart = at_;
            at_ += 2;
            char32_t low = 0;
            if (!unit(low)) {
                return false;
            }
            if (isLowSurrogate(low)) {
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            } else {
                // Rewinding lets the second escape be read again on its own, as the next
                // character.
                at_ = pairStart;
                code = kReplacement;
            }
        } else if (isHighSurrogate(code) || isLowSurrogate(code)) {
            code = kReplacement;
        }
        if (out != nullptr) {
            appendUtf8(*out, code);
        }
        return true;
    }

    // An object or array: skipped by counting brackets outside strings.
    bool nested()
    {
        // The first character is the opening bracket, so depth becomes 1, and the walk ends when
        // it falls back to 0. Strings are skipped whole, so brackets inside them are not counted.
        std::size_t depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '"') {
                if (!string(nullptr)) {
                    return false;
                }
                continue;
            }
            ++at_;
            if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return true;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

bool readTopFields(std::string_view record, std::span<const std::string_view> names, std::span<std::string> values)
{
    // Cleared up front, so a wanted name missing from the record reads as "".
    for (auto &value : values) {
        value.clear();
    }
    const auto unreadable = [&values] {
        for (auto &value : values) {
            value.clear();
        }
        return false;
    };
    Cursor cursor(record);
    if (!cursor.take('{')) {
        return unreadable();
    }
    // "{}" succeeds with every field empty.
    if (!cursor.take('}')) {
        std::string key;
        do {
            key.clear();
            if (!cursor.string(&key) || !cursor.take(':')) {
                return unreadable();
            }
            // Keys are compared after unescaping, and each wanted name fills the slot at its own
            // index in names.
            const auto wanted = std::find(names.begin(), names.end(), key);
            std::string_view raw;
            if (wanted == names.end()) {
                if (!cursor.value(raw)) {
                    return unreadable();
                }
                continue;
            }
            auto &value = values[static_cast<std::size_t>(wanted - names.begin())];
            // A repeated key clears its slot first, so the last one wins.
            value.clear();
            // String values are unescaped; other values keep their JSON text, e.g. the number
            // 12.50 stays "12.50".
            if (cursor.at('"')) {
                if (!cursor.string(&value)) {
                    return unreadable();
                }
            } else if (!cursor.value(raw)) {
                return unreadable();
            } else if (raw != "null") {
                value.assign(raw);
            }
        } while (cursor.take(','));
        if (!cursor.take('}')) {
            return unreadable();
        }
    }
    // Any text after the closing brace makes the whole record unreadable.
    return cursor.atEnd() ? true : unreadable();
}

} // namespace tamarel::server::inventory
