/*
 * Turns raw customer data into the short texts and figures the customer workspace shows: how long
 * someone has been a customer, amounts in whole dirhams, credit-note totals by status and the
 * credit-limit card. Each function reads only its arguments and keeps no state, so they can be
 * called in any order. creditLimitView builds on wholeDirhams and usageTone, and
 * creditNotesReadyText reads the count that sumCreditNotes produces.
 */
#include "sales/customers/CustomerWorkspaceRules.h"

#include "core/money/MoneyText.h"

#include <algorithm>
#include <cmath>

namespace tamarel::sales {

namespace {

constexpr double kDayMs = 24.0 * 60 * 60 * 1000;

double total(const QJsonObject &note)
{
    // A note without `totals` or `grandTotal` counts as 0.
    return note.value(u"totals").toObject().value(u"grandTotal").toDouble();
}

} // namespace

QString customerAgeText(const QDateTime &created, const QDateTime &now)
{
    // Days are fractional and can be negative when `created` is after `now`, which falls into
    // "This week". For example, 20 days gives floor(20/7) = 2, so "2w ago". 45 days gives
    // floor(45/30) = 1, so "1 mo ago". 400 days gives 400/365 ≈ 1.096, so "1.1 yrs ago".
    const double days = double(created.msecsTo(now)) / kDayMs;
    if (days < 7)
        return QStringLiteral("This week");
    if (days < 30)
        return QString::number(int(std::floor(days / 7))) + QStringLiteral("w ago");
    if (days < 365)
        return QString::number(int(std::floor(days / 30))) + QStringLiteral(" mo ago");
    return QString::number(days / 365, 'f', 1) + QStringLiteral(" yrs ago");
}

QString wholeDirhams(double amount)
{
    // Rounded before formatting, with halves going away from zero, so 5558.5 shows as "AED 5,559".
    return QStringLiteral("AED ") + core::formatCount(std::round(amount));
}

CreditNoteSums sumCreditNotes(const QJsonArray &creditNotes)
{
    CreditNoteSums sums;
    for (const QJsonValue &value : creditNotes) {
        const QJsonObject note = value.toObject();
        const QString status = note.value(u"status").toString();
        // Every note raises `notes`, even one with an unrecognised status; such a note adds to
        // none of the three sums.
        ++sums.notes;
        if (status == u"approved") {
            sums.available += total(note);
            ++sums.approved;
        } else if (status == u"applied" || status == u"closed") {
            sums.applied += total(note);
        } else if (status == u"draft" || status == u"pending_approval") {
            sums.pending += total(note);
        }
    }
    return sums;
}

QString creditNotesReadyText(const CreditNoteSums &sums)
{
    if (sums.approved == 0)
        return QStringLiteral("no unapplied credits");
    return QString::number(sums.approved) + (sums.approved == 1 ? QStringLiteral(" CN") : QStringLiteral(" CNs")) +
           QStringLiteral(" ready");
}

QString usageTone(double utilization)
{
    if (utilization >= 90)
        return QStringLiteral("red");
    if (utilization >= 70)
        return QStringLiteral("amber");
    return QStringLiteral("green");
}

CreditLimitView creditLimitView(const QJsonObject &creditStatus)
{
    CreditLimitView view;
    const double limit = creditStatus.value(u"creditLimit").toDouble();
    // With no limit, or a zero or negative one, the default view is returned with `shown` false
    // and empty texts.
    if (limit <= 0)
        return view;
    // Clamped so that both the percent and the tone stay within 0–100. For example, 112.4 becomes
    // 100, which gives percent 100 and "red".
    const double utilization = std::clamp(creditStatus.value(u"utilization").toDouble(), 0.0, 100.0);
    view.shown = true;
    view.used = core::formatAed(creditStatus.value(u"creditUsed").toDouble());
    view.limit = core::formatAed(limit);
    view.breakdown = QStringLiteral("Invoices: ") + wholeDirhams(creditStatus.value(u"unpaidInvoices").toDouble()) +
                     QStringLiteral(" · Orders: ") + wholeDirhams(creditStatus.value(u"openOrders").toDouble());
    view.percent = int(std::floor(utilization));
    view.tone = usageTone(utilization);
    // Over-limit comes from the server's `exceeded` flag and is not derived from the utilization.
    view.overLimit = creditStatus.value(u"exceeded").toBool();
    return view;
}

} // namespace tamarel::sales
