#pragma once

#include <QList>
#include <QString>

namespace tamarel::identity {

struct PasswordRule {
    QString text;
    bool met = false;
};

// The five rules every new password must meet, checked live under the field.
QList<PasswordRule> passwordRules(const QString &password);
bool meetsPasswordRules(const QString &password);

// The placeholder of every new-password field: what the rules want, in brief.
inline const QString kPasswordRulesHint = QStringLiteral("6+ characters: A-Z, a-z, 0-9 and a symbol");

inline const QString kPasswordRulesUnmet =
    QStringLiteral("Password must be 6+ chars with uppercase, lowercase, number and a symbol");

} // namespace tamarel::identity
