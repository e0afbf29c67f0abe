#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

namespace tamarel::sales {

// The code shown for a customer: `customerCode`, else the initials of up to
// three words of the display name and the last four characters of the id.
QString displayedCode(const QJsonObject &customer);
// Two letters for the avatar: first letters of the first and last word, else
// the first two letters.
QString customerInitials(const QString &name);
// "active", "pending" or "inactive"; a record without a status is active.
QString customerStatus(const QJsonObject &customer);
// The status with a capital first letter.
QString customerStatusLabel(const QString &status);
// Badge tone of a status: green, amber or grey.
QString customerStatusTone(const QString &status);
// Company and e-mail joined by " · " ("N/A" ignored), else the phone, else "No contact info".
QString contactLine(const QJsonObject &customer);
// `customerDisplayName`, or "Unnamed" when empty.
QString shownName(const QJsonObject &customer);

struct DocumentKind {
    QString key;
    QString formLabel;
    QString listLabel;
    bool required;
};
// Verification documents a customer can carry, in form order.
const QList<DocumentKind> &documentKinds();

} // namespace tamarel::sales
