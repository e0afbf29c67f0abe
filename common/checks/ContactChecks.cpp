/*
 * Checks typed TRNs and e-mail addresses for forms. trnDigits keeps only the digits, allowing
 * single spaces or dashes between them, and demands exactly 15. trnProblem and emailProblem turn
 * these checks into the messages shown to the user, treating text that is only whitespace as
 * empty.
 */
#include "common/checks/ContactChecks.h"

#include <QStringList>

namespace tamarel::checks {

namespace {

constexpr int kTrnDigits = 15;
constexpr int kMaxEmail = 254;

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<QString> trnDigits(QStringView typed)
{
    const QStringView text = typed.trimmed();
    QString digits;
    // Example: "100-2345-6789-0123" gives 100234567890123; "100--2345…" fails because the first
    // dash has no digit after it.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII digits count, so digits from other scripts are rejected.
        if (isAsciiDigit(c)) {
            digits.append(c);
            continue;
        }
        // A separator stands only between two digits.
        const bool between = i > 0 && i + 1 < text.size() && isAsciiDigit(text[i - 1]) && isAsciiDigit(text[i + 1]);
        if (!between || (c != u' ' && c != u'-'))
            return std::nullopt;
    }
    if (digits.size() != kTrnDigits)
        return std::nullopt;
    return digits;
}

QString groupedTrn(const QString &digits)
{
    // Any other length is returned unchanged, not grouped.
    if (digits.size() != kTrnDigits)
        return digits;
    // Example: 100234567890123 becomes "100 2345 6789 0123".
    return digits.left(3) + u' ' + digits.mid(3, 4) + u' ' + digits.mid(7, 4) + u' ' + digits.mid(11, 4);
}

bool isEmailAddress(QStringView text)
{
    if (text.isEmpty() || text.size() > kMaxEmail)
        return false;
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() < 0x20)
            return false;
    }
    const qsizetype at = text.indexOf(u'@');
    // at ≤ 0 rejects both a missing "@" (−1) and an empty local part (0); the second search
    // rejects more than one "@".
    if (at <= 0 || text.indexOf(u'@', at + 1) >= 0)
        return false;
    // The domain needs at least one dot, and each name must be non-empty, so "a@b." and "a@-x.com"
    // both fail.
    const QStringList names = text.mid(at + 1).toString().split(u'.');
    if (names.size() < 2)
        return false;
    for (const QString &name : names) {
        if (name.isEmpty() || name.startsWith(u'-') || name.endsWith(u'-'))
            return false;
    }
    return true;
}

std::optional<QString> trnProblem(QStringView typed, bool required)
{
    if (typed.trimmed().isEmpty())
        return required ? std::optional<QString>(QStringLiteral("TRN Number is required")) : std::nullopt;
    if (!trnDigits(typed))
        return QStringLiteral("TRN Number must be 15 digits");
    return std::nullopt;
}

std::optional<QString> emailProblem(QStringView typed, const QString &label)
{
    const QStringView text = typed.trimmed();
    if (text.isEmpty() || isEmailAddress(text))
        return std::nullopt;
    return label + QStringLiteral(" must look like name@example.com");
}

} // namespace tamarel::checks
