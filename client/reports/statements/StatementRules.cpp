/*
 * Turns the service's statement JSON into drawable lines: a trial balance grouped by account type
 * with group and grand totals, profit-and-loss and balance-sheet sections, the net result, the
 * balance checks and the six cash-flow lines. Differences and sign tests convert amounts to whole
 * fils first, so floating-point residue cannot make a non-zero difference or flip a sign. All
 * amount text goes through core::formatAmount. The functions keep no state and read the data
 * object that StatementModel holds.
 */
#include "reports/statements/StatementRules.h"

#include "common/money/Fils.h"
#include "core/money/MoneyText.h"
#include "finance/accounts/AccountTypes.h"

#include <QJsonArray>
#include <cstdlib>

namespace tamarel::reports {

namespace {

QString amount(double value)
{
    return core::formatAmount(value);
}

// Debit and credit cells: "—" unless above zero.
QString positiveOrDash(double value)
{
    // The comparison is made in fils, so a value that rounds to zero fils shows a dash.
    return money::toFils(value) > 0 ? amount(value) : QStringLiteral("—");
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

BalanceLine outOfBalance(money::Fils difference, const QString &currency)
{
    // Only the size of the difference is shown, so an excess of debits and an excess of credits
    // read alike.
    return {false, QStringLiteral("✕"),
            QStringLiteral("Out of balance by ") + currency + u' ' + amount(money::fromFils(std::llabs(difference)))};
}

} // namespace

QList<TrialBalanceGroup> groupTrialBalance(const QJsonObject &data)
{
    QList<TrialBalanceGroup> groups;
    QList<money::Fils> debits;
    QList<money::Fils> credits;
    // Builds one group per account type in accountTypes() order, with parallel fils sums, so the
    // output follows type order whatever order the rows arrive in.
    for (const finance::AccountType &type : finance::accountTypes()) {
        groups.append({type.key, {}, 0, 0});
        debits.append(0);
        credits.append(0);
    }
    // The last type in the list is the fallback. A row whose accountType is missing or matches no
    // key is filed there.
    const qsizetype expense = groups.size() - 1;
    for (const QJsonValue &value : data.value(u"rows").toArray()) {
        const QJsonObject row = value.toObject();
        qsizetype at = expense;
        for (qsizetype i = 0; i < groups.size(); ++i) {
            if (groups[i].type == row.value(u"accountType").toString())
                at = i;
        }
        groups[at].rows.append(row);
        // Sums are kept in fils rather than doubles so that many rows add up exactly.
        debits[at] += money::toFils(row.value(u"totalDebit").toDouble());
        credits[at] += money::toFils(row.value(u"totalCredit").toDouble());
    }
    QList<TrialBalanceGroup> out;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Types with no rows are skipped, so no empty group header is drawn.
        if (groups[i].rows.isEmpty())
            continue;
        groups[i].debit = money::fromFils(debits[i]);
        groups[i].credit = money::fromFils(credits[i]);
        out.append(groups[i]);
    }
    return out;
}

QList<StatementLine> trialBalanceLines(const QJsonObject &data)
{
    QList<StatementLine> lines;
    for (const TrialBalanceGroup &group : groupTrialBalance(data)) {
        const finance::AccountType *type = finance::accountType(group.type);
        // Group header: label, a blank name cell, the sums, and debit minus credit as the balance,
        // in the type's tone. The key came from accountTypes(), so the lookup finds it.
        lines.append({{type->label, QString(), amount(group.debit), amount(group.credit),
                       amount(money::fromFils(money::toFils(group.debit) - money::toFils(group.credit)))},
                      type->tone,
                      true});
        for (const QJsonObject &row : group.rows)
            lines.append(
                {{orDash(row.value(u"accountCode").toString()), orDash(row.value(u"accountName").toString()),
                  positiveOrDash(row.value(u"totalDebit").toDouble()),
                  positiveOrDash(row.value(u"totalCredit").toDouble()), amount(row.value(u"balance").toDouble())},
                 {},
                 false});
    }
    // The grand totals come from the service's own fields, not from the group sums computed above.
    const double debit = data.value(u"grandDebit").toDouble();
    const double credit = data.value(u"grandCredit").toDouble();
    lines.append({{QStringLiteral("TOTAL"), QString(), amount(debit), amount(credit),
                   amount(money::fromFils(money::toFils(debit) - money::toFils(credit)))},
                  {},
                  true});
    return lines;
}

BalanceLine trialBalanceLine(const QJsonObject &data, const QString &currency)
{
    const money::Fils difference =
        money::toFils(data.value(u"grandDebit").toDouble()) - money::toFils(data.value(u"grandCredit").toDouble());
    // Balanced means equal to the fils.
    if (difference == 0)
        return {true, QStringLiteral("✓"), QStringLiteral("Entries are balanced — total debits equal total credits")};
    return outOfBalance(difference, currency);
}

QList<StatementLine> profitLossSection(const QJsonObject &section, const QString &title, const QString &tone)
{
    // The header line has three cells (title, blank, total) to line up with the code, name and
    // balance columns.
    QList<StatementLine> lines{
        {{title, QString(), amount(section.value(u"total").toDouble())}, tone, true},
    };
    const QJsonArray rows = section.value(u"rows").toArray();
    // The placeholder lowercases the title, so "Expenses" gives "No expenses in this period."
    if (rows.isEmpty())
        lines.append(
            {{QStringLiteral("No ") + title.toLower() + QStringLiteral(" in this period."), QString(), QString()},
             QStringLiteral("muted"),
             false});
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        lines.append({{row.value(u"accountCode").toString(), row.value(u"accountName").toString(),
                       amount(row.value(u"balance").toDouble())},
                      {},
                      false});
    }
    return lines;
}

std::pair<QString, QString> netResult(const QJsonObject &data, const QString &currency)
{
    const double net = data.value(u"netProfit").toDouble();
    // Zero counts as profit. The amount is always shown without a sign, because the label carries
    // it.
    return {net >= 0 ? QStringLiteral("Net Profit") : QStringLiteral("Net Loss"),
            currency + u' ' + amount(std::abs(net))};
}

QList<StatementLine> balanceSheetSection(const QJsonObject &section, const QString &title, const QString &tone)
{
    // Balance-sheet lines have two cells: name and amount.
    QList<StatementLine> lines{{{title, amount(section.value(u"total").toDouble())}, tone, true}};
    const QJsonArray rows = section.value(u"rows").toArray();
    if (rows.isEmpty())
        lines.append({{QStringLiteral("None."), QString()}, QStringLiteral("muted"), false});
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        lines.append({{row.value(u"accountName").toString(), amount(row.value(u"balance").toDouble())}, {}, false});
    }
    return lines;
}

BalanceLine balanceSheetLine(const QJsonObject &data, const QString &currency)
{
    // The service's `balanced` flag decides. The difference is computed only when the flag is
    // false.
    if (data.value(u"balanced").toBool())
        return {true, QStringLiteral("✓"), QStringLiteral("Balanced — Assets equal Liabilities plus Equity")};
    return outOfBalance(money::toFils(data.value(u"totalAssets").toDouble()) -
                            money::toFils(data.value(u"totalLiabEquity").toDouble()),
                        currency);
}

QString signedMoney(double value, const QString &currency)
{
    const money::Fils fils = money::toFils(value);
    // The sign is decided in fils, so a tiny negative that rounds to zero prints without a minus.
    return (fils < 0 ? QStringLiteral("-") : QString()) + currency + u' ' + amount(money::fromFils(std::llabs(fils)));
}

QList<StatementLine> cashFlowLines(const QJsonObject &data, const QString &currency)
{
    // Missing keys read as 0.
    auto value = [&](const char *key) { return data.value(QLatin1String(key)).toDouble(); };
    // The fils sign of the net change picks the tone: below zero is red, and zero or above is
    // green.
    const double net = value("netChange");
    return {
        {{QStringLiteral("Opening cash balance"), signedMoney(value("opening"), currency)}, {}, false},
        {{QStringLiteral("Operating activities"), signedMoney(value("operating"), currency)}, {}, false},
        {{QStringLiteral("Investing activities"), signedMoney(value("investing"), currency)}, {}, false},
        {{QStringLiteral("Financing activities"), signedMoney(value("financing"), currency)}, {}, false},
        {{QStringLiteral("Net change in cash"), signedMoney(net, currency)},
         money::toFils(net) < 0 ? QStringLiteral("red") : QStringLiteral("green"),
         true},
        {{QStringLiteral("Closing cash balance"), signedMoney(value("closing"), currency)}, {}, true},
    };
}

} // namespace tamarel::reports
