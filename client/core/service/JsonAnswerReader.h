#pragma once

#include "common/money/Roundings.h"
#include "common/text/HexDigit.h"

#include <QByteArray>
#include <QString>

#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

// A long list answer read in one pass over its bytes, for lists that would
// otherwise pay for a JSON tree per record that they hardly read: the reader
// calls back per member and per element, and the caller reads only the members
// it keeps, skipping the rest.
namespace tamarel::core::json {

// Deeper nesting than any invoice has is refused rather than followed.
constexpr int kMaxDepth = 256;

// One scalar as QJsonValue would report it (a flag's `number` is 1 when true);
// objects and arrays read as Other.
struct Scalar {
    enum Kind { Null, Bool, Number, String, Other } kind = Null;
    double number = 0;
    QString text;

    QString toString() const { return kind == String ? text : QString(); }
    QString idText() const { return kind == Number ? QString::number(number, 'g', 15) : toString(); }
    double numberOrZero() const
    {
        if (kind == Number)
            return std::isfinite(number) ? number : 0.0;
        return kind == String ? money::numberOrZero(text) : 0.0;
    }
};

class Reader {
public:
    explicit Reader(const QByteArray &text)
        : m_begin(text.constData())
        , m_at(text.constData())
        , m_end(text.constData() + text.size())
    {
    }

    bool failed() const { return m_failed; }
    qsizetype offset() const { return m_at - m_begin; }

    void space()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }

    char peek()
    {
        space();
        return m_at < m_end ? *m_at : '\0';
    }

    bool take(char c)
    {
        if (peek() != c)
            return fail();
        ++m_at;
        return true;
    }

    // Calls `member(key)` for each member; it must read the member's value.
    template <typename Member> bool object(Member &&member)
    {
        if (!take('{') || !enter())
            return false;
        if (peek() == '}') {
            ++m_at;
            return leave();
        }
        for (;;) {
            std::string_view key;
            if (!keyText(key) || !take(':') || !member(key) || m_failed)
                return fail();
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            return take('}') && leave();
        }
    }

    // Calls `item()` for each element; it must read the element.
    template <typename Item> bool array(Item &&item)
    {
        if (!take('[') || !enter())
            return false;
        if (peek() == ']') {
            ++m_at;
            return leave();
        }
        for (;;) {
            if (!item() || m_failed)
                return fail();
            if (peek() == ',') {
                ++m_at;
                continue;
            }
            return take(']') && leave();
        }
    }

    bool skip()
    {
        const char c = peek();
        if (c == '{')
            return object([this](std::string_view) { return skip(); });
        if (c == '[')
            return array([this] { return skip(); });
        Scalar ignored;
        return scalar(ignored);
    }

    bool scalar(Scalar &out)
    {
        out = {};
        const char c = peek();
        if (c == '{' || c == '[') {
            out.kind = Scalar::Other;
            return skip();
        }
        if (c == '"') {
            out.kind = Scalar::String;
            return string(out.text);
        }
        if (word("null"))
            return true;
        if (word("true")) {
            out.kind = Scalar::Bool;
            out.number = 1;
            return true;
        }
        if (word("false")) {
            out.kind = Scalar::Bool;
            return true;
        }
        out.kind = Scalar::Number;
        return number(out.number);
    }

    bool string(QString &out)
    {
        if (!take('"'))
            return false;
        const char *start = m_at;
        while (m_at < m_end && *m_at != '"' && *m_at != '\\')
            ++m_at;
        if (m_at >= m_end)
            return fail();
        if (*m_at == '"') {
            out = QString::fromUtf8(start, m_at - start);
            ++m_at;
            return true;
        }
        return escapedString(start, out);
    }

private:
    // A member's name as UTF-8; names with escapes are decoded into a buffer.
    bool keyText(std::string_view &out)
    {
        if (!take('"'))
            return false;
        const char *start = m_at;
        while (m_at < m_end && *m_at != '"' && *m_at != '\\')
            ++m_at;
        if (m_at >= m_end)
            return fail();
        if (*m_at == '"') {
            out = std::string_view(start, static_cast<size_t>(m_at++ - start));
            return true;
        }
        QString decoded;
        if (!escapedString(start, decoded))
            return false;
        m_key = decoded.toUtf8();
        out = std::string_view(m_key.constData(), static_cast<size_t>(m_key.size()));
        return true;
    }

    bool fail()
    {
        m_failed = true;
        return false;
    }

    bool enter() { return ++m_depth <= kMaxDepth || fail(); }

    bool leave()
    {
        --m_depth;
        return true;
    }

    bool word(std::string_view text)
    {
        if (m_end - m_at < static_cast<qsizetype>(text.size()) || std::string_view(m_at, text.size()) != text)
            return false;
        m_at += text.size();
        return true;
    }

    bool number(double &out)
    {
        const char *start = m_at;
        while (m_at < m_end && (std::isdigit(static_cast<unsigned char>(*m_at)) || *m_at == '-' || *m_at == '+' ||
                                *m_at == '.' || *m_at == 'e' || *m_at == 'E'))
            ++m_at;
        if (start == m_at || *start == '+')
            return fail();
        const auto [end, error] = std::from_chars(start, m_at, out);
        if (end != m_at || error != std::errc())
            return fail();
        return true;
    }

    // The slow path: a string with escapes, decoded piece by piece. Escaped
    // UTF-16 units are kept as they are, an unpaired surrogate included.
    bool escapedString(const char *start, QString &out)
    {
        out = QString::fromUtf8(start, m_at - start);
        while (m_at < m_end && *m_at != '"') {
            if (*m_at != '\\') {
                const char *run = m_at;
                while (m_at < m_end && *m_at != '"' && *m_at != '\\')
                    ++m_at;
                out += QString::fromUtf8(run, m_at - run);
                continue;
            }
            if (++m_at >= m_end)
                return fail();
            const char escape = *m_at++;
            switch (escape) {
            case '"':
            case '\\':
            case '/':
                out += QLatin1Char(escape);
                break;
            case 'b':
                out += u'\b';
                break;
            case 'f':
                out += u'\f';
                break;
            case 'n':
                out += u'\n';
                break;
            case 'r':
                out += u'\r';
                break;
            case 't':
                out += u'\t';
                break;
            case 'u': {
                char16_t unit = 0;
                if (!hex4(unit))
                    return fail();
                out += QChar(unit);
                break;
            }
            default:
                return fail();
            }
        }
        if (m_at >= m_end)
            return fail();
        ++m_at;
        return true;
    }

    bool hex4(char16_t &out)
    {
        if (m_end - m_at < 4)
            return false;
        for (int i = 0; i < 4; ++i) {
            const int digit = text::hexDigitValue(*m_at++);
            if (digit < 0)
                return false;
            out = static_cast<char16_t>(out * 16 + digit);
        }
        return true;
    }

    const char *m_begin;
    const char *m_at;
    const char *m_end;
    QByteArray m_key;
    int m_depth = 0;
    bool m_failed = false;
};

// One scalar, kept as `convert` reads it: a member known at compile time, so the call stays direct.
template <auto convert, typename T> inline bool readScalar(Reader &reader, T &out)
{
    Scalar value;
    if (!reader.scalar(value))
        return false;
    out = (value.*convert)();
    return true;
}

inline bool readText(Reader &reader, QString &out)
{
    return readScalar<&Scalar::toString>(reader, out);
}

inline bool readId(Reader &reader, QString &out)
{
    return readScalar<&Scalar::idText>(reader, out);
}

inline bool readNumber(Reader &reader, double &out)
{
    return readScalar<&Scalar::numberOrZero>(reader, out);
}

// A member that must be an object to count: anything else reads as an empty one.
template <typename Member> inline bool readObject(Reader &reader, Member &&member)
{
    return reader.peek() == '{' ? reader.object(member) : reader.skip();
}

} // namespace tamarel::core::json
