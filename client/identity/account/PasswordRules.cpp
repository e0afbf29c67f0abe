/*
 * Builds the five password rules with a met flag for each, for display under the field, and
 * derives the overall pass from that same list.
 */
#include "identity/account/PasswordRules.h"

#include <algorithm>

namespace tamarel::identity {
namespace {

bool isAsciiLetterOrDigit(QChar c)
{
    // ASCII only, so letters such as "é" are not letters or digits here.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool any(const QString &text, auto test)
{
    return std::any_of(text.cbegin(), text.cend(), test);
}

} // namespace

QList<PasswordRule> passwordRules(const QString &password)
{
    return {
        {QStringLiteral("At least 6 characters"), password.size() >= 6},
        {QStringLiteral("One uppercase letter (A-Z)"), any(password, [](QChar c) { return c >= u'A' && c <= u'Z'; })},
        {QStringLiteral("One lowercase letter (a-z)"), any(password, [](QChar c) { return c >= u'a' && c <= u'z'; })},
        {QStringLiteral("One number (0-9)"), any(password, [](QChar c) { return c >= u'0' && c <= u'9'; })},
        {QStringLiteral("One symbol (!@#$ etc.)"), any(password, [](QChar c) { return !isAsciiLetterOrDigit(c); })},
    };
}

bool meetsPasswordRules(const QString &password)
{
    const auto rules = passwordRules(password);
    // The pass needs all five rules met, from the same list shown to the user, so the two cannot
    // disagree.
    return std::all_of(rules.cbegin(), rules.cend(), [](const PasswordRule &rule) { return rule.met; });
}

} // namespace tamarel::identity
