/*
 * Holds three payment-term vocabularies: invoice labels with fixed day counts, sales-order keys
 * with labels, and quote labels. It also translates between invoice labels and order keys. Due
 * dates are the issue date plus the days of an invoice label, and "Custom" takes a customer's own
 * days only when a customer is picked. Lookup tables are function-local statics built on first use
 * and matched by exact, case-sensitive text.
 */
#include "common/money/PaymentTerms.h"

#include <QHash>

namespace tamarel::money {

// Only the seven Due and Net entries have days in invoiceTermDays; the advances and "Custom" have
// none.
QStringList invoiceTermLabels()
{
    return {QStringLiteral("Due on Receipt"), QStringLiteral("Net 7"),        QStringLiteral("Net 15"),
            QStringLiteral("Net 30"),         QStringLiteral("Net 45"),       QStringLiteral("Net 60"),
            QStringLiteral("Net 90"),         QStringLiteral("50% Advance"),  QStringLiteral("100% Advance"),
            QStringLiteral("Custom")};
}

std::optional<int> invoiceTermDays(QStringView label)
{
    static const QHash<QString, int> days{{QStringLiteral("Due on Receipt"), 0}, {QStringLiteral("Net 7"), 7},
                                          {QStringLiteral("Net 15"), 15},        {QStringLiteral("Net 30"), 30},
                                          {QStringLiteral("Net 45"), 45},        {QStringLiteral("Net 60"), 60},
                                          {QStringLiteral("Net 90"), 90}};
    // The view is copied to a QString for the hash lookup; "net 30" in a different case has no
    // entry and gives nullopt.
    const auto it = days.constFind(label.toString());
    return it == days.cend() ? std::nullopt : std::optional<int>(*it);
}

std::optional<QDate> dueDateForCustomer(const QDate &issue, QStringView label, int customerDays)
{
    // customerDays of 0 or less gives no date. For every other label the customer's days are
    // ignored, so "Net 15" is the issue date plus 15 days.
    if (label == u"Custom")
        return customerDays > 0 ? std::optional<QDate>(issue.addDays(customerDays)) : std::nullopt;
    return dueDateForTerms(issue, label);
}

std::optional<QDate> dueDateForTerms(const QDate &issue, QStringView label)
{
    const auto days = invoiceTermDays(label);
    return days ? std::optional<QDate>(issue.addDays(*days)) : std::nullopt;
}

const QList<std::pair<QString, QString>> &orderTerms()
{
    // Returned by reference to a static, so the list is built once and lives for the rest of the
    // program.
    static const QList<std::pair<QString, QString>> terms{
        {QStringLiteral("due_on_receipt"), QStringLiteral("Due on Receipt")},
        {QStringLiteral("prepaid"), QStringLiteral("Prepaid / Advance")},
        {QStringLiteral("cod"), QStringLiteral("Cash on Delivery (COD)")},
        {QStringLiteral("net_7"), QStringLiteral("Net 7")},
        {QStringLiteral("net_10"), QStringLiteral("Net 10")},
        {QStringLiteral("net_15"), QStringLiteral("Net 15")},
        {QStringLiteral("net_30"), QStringLiteral("Net 30")},
        {QStringLiteral("net_45"), QStringLiteral("Net 45")},
        {QStringLiteral("net_60"), QStringLiteral("Net 60")},
        {QStringLiteral("net_90"), QStringLiteral("Net 90")},
        {QStringLiteral("2_10_net_30"), QStringLiteral("2/10 Net 30")},
        {QStringLiteral("eom"), QStringLiteral("End of Month (EOM)")},
        {QStringLiteral("15_eom"), QStringLiteral("15 Days after End of Month")},
        {QStringLiteral("30_eom"), QStringLiteral("30 Days after End of Month")},
        {QStringLiteral("letter_of_credit"), QStringLiteral("Letter of Credit (LC)")},
        {QStringLiteral("bank_transfer"), QStringLiteral("Bank Transfer on Delivery")},
    };
    return terms;
}

QString orderTermKeyFromLabel(QStringView label)
{
    static const QHash<QString, QString> keys{
        {QStringLiteral("Due on Receipt"), QStringLiteral("due_on_receipt")},
        {QStringLiteral("Net 7"), QStringLiteral("net_7")},
        {QStringLiteral("Net 15"), QStringLiteral("net_15")},
        {QStringLiteral("Net 30"), QStringLiteral("net_30")},
        {QStringLiteral("Net 45"), QStringLiteral("net_45")},
        {QStringLiteral("Net 60"), QStringLiteral("net_60")},
        {QStringLiteral("Net 90"), QStringLiteral("net_90")},
        {QStringLiteral("50% Advance"), QStringLiteral("prepaid")},
        {QStringLiteral("100% Advance"), QStringLiteral("prepaid")},
    };
    const QString text = label.toString();
    // Unmapped labels fall back to lower case with spaces as underscores: "Net 10" becomes
    // "net_10", but "Custom" becomes "custom", which is no order key. Both advances map to
    // "prepaid", so this mapping cannot be undone exactly.
    return keys.value(text, text.toLower().replace(u' ', u'_'));
}

QString invoiceTermFromOrderKey(QStringView key)
{
    // "net_10" maps to "Net 7": the invoice vocabulary has no ten-day term.
    static const QHash<QString, QString> labels{
        {QStringLiteral("due_on_receipt"), QStringLiteral("Due on Receipt")},
        {QStringLiteral("net_7"), QStringLiteral("Net 7")},
        {QStringLiteral("net_10"), QStringLiteral("Net 7")},
        {QStringLiteral("net_15"), QStringLiteral("Net 15")},
        {QStringLiteral("net_30"), QStringLiteral("Net 30")},
        {QStringLiteral("net_45"), QStringLiteral("Net 45")},
        {QStringLiteral("net_60"), QStringLiteral("Net 60")},
        {QStringLiteral("net_90"), QStringLiteral("Net 90")},
        {QStringLiteral("prepaid"), QStringLiteral("100% Advance")},
        {QStringLiteral("cod"), QStringLiteral("Due on Receipt")},
        {QStringLiteral("eom"), QStringLiteral("Net 30")},
        {QStringLiteral("2_10_net_30"), QStringLiteral("Net 30")},
        {QStringLiteral("15_eom"), QStringLiteral("Net 30")},
        {QStringLiteral("30_eom"), QStringLiteral("Net 30")},
        {QStringLiteral("letter_of_credit"), QStringLiteral("Net 30")},
    };
    const QString text = key.toString();
    // An exact key wins. Otherwise the text is normalised as in orderTermKeyFromLabel, so "Net 10"
    // reaches "net_10" and then "Net 7".
    if (const auto it = labels.constFind(text); it != labels.cend())
        return *it;
    // Keys without an entry, "bank_transfer" among them, become "Net 30"; "prepaid" always comes
    // back as "100% Advance".
    return labels.value(text.toLower().replace(u' ', u'_'), QStringLiteral("Net 30"));
}

QStringList quoteTermLabels()
{
    // "End of Month" and "30 Days PDC" have no entry in invoiceTermDays, so dueDateForTerms gives
    // no date for them.
    return {QStringLiteral("Due on Receipt"), QStringLiteral("Net 15"),       QStringLiteral("Net 30"),
            QStringLiteral("Net 60"),         QStringLiteral("End of Month"), QStringLiteral("30 Days PDC")};
}

} // namespace tamarel::money
