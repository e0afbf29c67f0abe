/*
 * Derives display text for customer records held as JSON objects: codes, avatar initials, status
 * labels and tones, contact lines and names, plus the fixed list of verification document kinds.
 * Each function reads only what it is given. Empty or missing fields fall back to a readable
 * default rather than an empty string, except the initials of an empty name.
 */
#include "sales/customers/CustomerRecord.h"

#include <QRegularExpression>

namespace tamarel::sales {

namespace {

QStringList wordsOf(const QString &text)
{
    // Static, so the pattern is compiled once. Trimming and SkipEmptyParts mean "  Gulf   Star "
    // yields exactly ["Gulf", "Star"].
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    return text.trimmed().split(spaces, Qt::SkipEmptyParts);
}

QString usable(const QJsonObject &record, QStringView key)
{
    const QString value = record.value(key).toString().trimmed();
    // A literal "N/A" counts as no value, the same as a blank one.
    return value == QStringLiteral("N/A") ? QString() : value;
}

} // namespace

QString displayedCode(const QJsonObject &customer)
{
    const QString code = customer.value(u"customerCode").toString();
    if (!code.isEmpty())
        return code;
    QString letters;
    // Words beyond the third are ignored, so "Gulf Star Trading LLC" with an id ending "a1b2"
    // gives "GST" + "A1B2" = "GSTA1B2". An empty name leaves only the id part.
    for (const QString &word : wordsOf(customer.value(u"customerDisplayName").toString()).mid(0, 3))
        letters += word.at(0).toUpper();
    const QString id = customer.value(u"_id").toString();
    return letters + (id.isEmpty() ? QStringLiteral("0000") : id.right(4).toUpper());
}

QString customerInitials(const QString &name)
{
    const QStringList words = wordsOf(name);
    if (words.size() >= 2)
        return (QString(words.first().at(0)) + words.last().at(0)).toUpper();
    // A single word gives its first two letters ("Acme" → "AC"), and an empty name gives "".
    return name.trimmed().left(2).toUpper();
}

QString customerStatus(const QJsonObject &customer)
{
    const QString status = customer.value(u"status").toString();
    // A missing, non-string or empty status counts as "active".
    return status.isEmpty() ? QStringLiteral("active") : status;
}

QString customerStatusLabel(const QString &status)
{
    // e.g. "pending" → "Pending".
    return status.isEmpty() ? status : status.left(1).toUpper() + status.mid(1);
}

QString customerStatusTone(const QString &status)
{
    if (status == QStringLiteral("active"))
        return QStringLiteral("green");
    if (status == QStringLiteral("pending"))
        return QStringLiteral("amber");
    // Any status other than active or pending, including unknown ones, is grey.
    return QStringLiteral("grey");
}

QString contactLine(const QJsonObject &customer)
{
    QStringList parts;
    for (QStringView key : {u"companyName", u"customerEmail"}) {
        const QString value = usable(customer, key);
        if (!value.isEmpty())
            parts << value;
    }
    // The phone is used only when both company and e-mail are absent or "N/A".
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(" · "));
    const QString phone = usable(customer, u"customerPhone");
    return phone.isEmpty() ? QStringLiteral("No contact info") : phone;
}

QString shownName(const QJsonObject &customer)
{
    const QString name = customer.value(u"customerDisplayName").toString().trimmed();
    return name.isEmpty() ? QStringLiteral("Unnamed") : name;
}

const QList<DocumentKind> &documentKinds()
{
    // Built once on the first call. The last field marks the first four kinds as required, and
    // only "other" has a list label that differs from its form label.
    static const QList<DocumentKind> kinds{
        {QStringLiteral("trade_license"), QStringLiteral("Trade License"), QStringLiteral("Trade License"), true},
        {QStringLiteral("trl_copy"), QStringLiteral("TRL Copy"), QStringLiteral("TRL Copy"), true},
        {QStringLiteral("owners_passport"), QStringLiteral("Owner's Passport"), QStringLiteral("Owner's Passport"),
         true},
        {QStringLiteral("eid_copy"), QStringLiteral("EID Copy"), QStringLiteral("EID Copy"), true},
        {QStringLiteral("power_of_attorney"), QStringLiteral("Power of Attorney"), QStringLiteral("Power of Attorney"),
         false},
        {QStringLiteral("other"), QStringLiteral("Other Documents"), QStringLiteral("Other"), false},
    };
    return kinds;
}

} // namespace tamarel::sales
