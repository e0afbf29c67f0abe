#pragma once

#include <QList>
#include <QString>

namespace tamarel::finance {

struct SubType {
    QString label;
    QString value;
};

// One of the five account types, in the order every screen lists them.
struct AccountType {
    QString key;   // "asset"
    QString label; // "Asset"
    QString tone;  // the style sheet's colour
    QList<SubType> subTypes;
    QString codeRange; // "1000–1999"
    QString plural;    // "Assets"
};

const QList<AccountType> &accountTypes();
// The type of `key`; nothing for an unknown key.
const AccountType *accountType(const QString &key);
// "asset" → "Asset"; an unknown key as it is.
QString accountTypeLabel(const QString &key);
// Lists show a sub-type by its stored value with spaces: "accounts receivable".
QString subTypeText(const QString &value);

} // namespace tamarel::finance
