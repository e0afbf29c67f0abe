/*
 * Two plain form checks: a loose email shape test, and the filtering of a typed one-time code down
 * to its digits.
 */
#include "identity/account/FormChecks.h"

#include <QRegularExpression>

namespace tamarel::identity {

bool isEmailShaped(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)"));
    return shape.match(text).hasMatch();
}

QString codeDigits(const QString &typed)
{
    QString digits;
    for (QChar c : typed) {
        // Non-digits are skipped and digits past the sixth dropped: "12-34 5678" gives "123456".
        if (c >= u'0' && c <= u'9' && digits.size() < 6)
            digits.append(c);
    }
    return digits;
}

} // namespace tamarel::identity
