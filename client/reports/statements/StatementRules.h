#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tamarel::reports {

// One line of a statement as drawn: its cells, a colour and weight.
struct StatementLine {
    QStringList cells;
    QString tone;        // the style sheet's colour, or none
    bool strong = false; // group headers, totals and results
};

// A balance test and the words that say it.
struct BalanceLine {
    bool balanced = false;
    QString mark; // "✓" or "✕"
    QString text;
};

// A trial balance's accounts by type, in type order; a row without a type is
// an expense; sums in whole fils.
struct TrialBalanceGroup {
    QString type;
    QList<QJsonObject> rows;
    double debit = 0;
    double credit = 0;
};
QList<TrialBalanceGroup> groupTrialBalance(const QJsonObject &data);
// Header, account rows of each group, then "TOTAL".
QList<StatementLine> trialBalanceLines(const QJsonObject &data);
// Balanced when the grand totals are equal to the fils.
BalanceLine trialBalanceLine(const QJsonObject &data, const QString &currency);

// A section of "Income" or "Expenses": title and total, then code, name and
// balance of each row, or "No income in this period."
QList<StatementLine> profitLossSection(const QJsonObject &section, const QString &title, const QString &tone);
// "Net Profit" or "Net Loss" and the currency and absolute amount.
std::pair<QString, QString> netResult(const QJsonObject &data, const QString &currency);

// A balance-sheet section: title and total, then name and balance, or "None.".
QList<StatementLine> balanceSheetSection(const QJsonObject &section, const QString &title, const QString &tone);
BalanceLine balanceSheetLine(const QJsonObject &data, const QString &currency);

// The six cash lines with "-AED 20.00" for negative amounts.
QList<StatementLine> cashFlowLines(const QJsonObject &data, const QString &currency);
QString signedMoney(double amount, const QString &currency);

} // namespace tamarel::reports
