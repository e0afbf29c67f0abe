// What the statements compute themselves: trial-balance groups and sums, the
// balance lines, the net result and signed cash amounts.
#include "reports/statements/StatementRules.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tamarel;
using namespace tamarel::reports;

namespace {

// The row's balance is debit minus credit. An empty type string leaves accountType out of the row
// entirely.
QJsonObject row(const char *code, const char *type, double debit, double credit)
{
    QJsonObject out{{"accountCode", code},
                    {"accountName", QStringLiteral("Account ") + QLatin1String(code)},
                    {"totalDebit", debit},
                    {"totalCredit", credit},
                    {"balance", debit - credit}};
    // Testing the first character is false only for an empty string.
    if (*type)
        out.insert(QStringLiteral("accountType"), QString::fromLatin1(type));
    return out;
}

TEST(TrialBalanceGroups, TypeOrderUntypedRowsAsExpensesAndEmptyTypesLeftOut)
{
    // Rows arrive as income, asset, untyped, expense, asset, but groups must come out as asset,
    // income, expense. The untyped 9000 row joins expense, so that group sums 0.1 + 0.2.
    const QJsonObject data{
        {"rows", QJsonArray{row("4000", "income", 0, 300), row("1000", "asset", 500.1, 0), row("9000", "", 0.2, 0),
                            row("5000", "expense", 0.1, 0), row("1100", "asset", 0, 200.1)}}};
    const QList<TrialBalanceGroup> groups = groupTrialBalance(data);
    ASSERT_EQ(groups.size(), 3);
    EXPECT_EQ(groups[0].type, QStringLiteral("asset"));
    EXPECT_EQ(groups[1].type, QStringLiteral("income"));
    EXPECT_EQ(groups[2].type, QStringLiteral("expense"));
    EXPECT_EQ(groups[0].rows[0].value(u"accountCode").toString(), QStringLiteral("1000")) << "delivered order";
    EXPECT_EQ(groups[0].debit, 500.1);
    EXPECT_EQ(groups[0].credit, 200.1);
    ASSERT_EQ(groups[2].rows.size(), 2);
    EXPECT_EQ(groups[2].debit, 0.3) << "sums in fils: 0.1 + 0.2 is 0.30";

    const QList<StatementLine> lines = trialBalanceLines(data);
    // Three group headers, five account rows and one total line.
    ASSERT_EQ(lines.size(), 3 + 5 + 1);
    // A group header shows the capitalised type, a blank name, the debit, the credit and their
    // difference: 500.10 − 200.10 = 300.00.
    EXPECT_EQ(lines[0].cells, (QStringList{"Asset", "", "500.10", "200.10", "300.00"}));
    EXPECT_EQ(lines[0].tone, QStringLiteral("blue"));
    // A zero debit shows as a dash, while the balance keeps its sign.
    EXPECT_EQ(lines[2].cells, (QStringList{"1100", "Account 1100", "—", "200.10", "-200.10"}));
    EXPECT_EQ(lines[3].tone, QStringLiteral("amber"));
    EXPECT_EQ(lines[5].tone, QStringLiteral("violet"));
    EXPECT_EQ(lines.last().cells.first(), QStringLiteral("TOTAL"));
}

TEST(TrialBalanceGroups, MissingCodeAndNameShowDashes)
{
    const QJsonObject data{{"rows", QJsonArray{QJsonObject{{"accountType", "asset"}, {"totalDebit", 5}}}}};
    const QList<StatementLine> lines = trialBalanceLines(data);
    // The row has a debit of 5 but no balance field, and 0.00 is shown. The balance is read from
    // the row, not recomputed from debit and credit.
    EXPECT_EQ(lines[1].cells, (QStringList{"—", "—", "5.00", "—", "0.00"}));
    // The total shows 0.00 though the group has a 5.00 debit, so the totals come from the data's
    // grand fields, which are absent here, not from summing rows.
    EXPECT_EQ(lines.last().cells, (QStringList{"TOTAL", "", "0.00", "0.00", "0.00"}));
}

struct BalanceCase {
    double debit;
    double credit;
    bool balanced;
    const char *text;
};
class TrialBalanceLine : public testing::TestWithParam<BalanceCase> {};

// Equal to the fils: 1000.01 against 1000.00 is out by 0.01, which a
// tolerance of 0.01 on binary fractions would call balanced.
TEST_P(TrialBalanceLine, GrandTotalsAreComparedInFils)
{
    const QJsonObject data{{"grandDebit", GetParam().debit}, {"grandCredit", GetParam().credit}};
    const BalanceLine line = trialBalanceLine(data, QStringLiteral("AED"));
    EXPECT_EQ(line.balanced, GetParam().balanced);
    EXPECT_EQ(line.mark, line.balanced ? QStringLiteral("✓") : QStringLiteral("✕"));
    EXPECT_EQ(line.text, QString::fromUtf8(GetParam().text));
}

// Worked: 1000.004 rounds to the same fils as 1000.00, so it counts as balanced. 1000.01 is one
// fils out and must not.
INSTANTIATE_TEST_SUITE_P(
    Statements, TrialBalanceLine,
    testing::Values(BalanceCase{1000.004, 1000.00, true, "Entries are balanced — total debits equal total credits"},
                    BalanceCase{1000.01, 1000.00, false, "Out of balance by AED 0.01"},
                    BalanceCase{1000.00, 1250.75, false, "Out of balance by AED 250.75"},
                    BalanceCase{0, 0, true, "Entries are balanced — total debits equal total credits"}));

TEST(BalanceSheetLineTest, TheServiceJudgesBalanceAndTheDifferenceIsShown)
{
    // The balance sheet's verdict is taken from the service's flag, not recomputed.
    EXPECT_TRUE(balanceSheetLine({{"balanced", true}}, QStringLiteral("AED")).balanced);
    EXPECT_EQ(balanceSheetLine({{"balanced", true}}, QStringLiteral("AED")).text,
              QStringLiteral("Balanced — Assets equal Liabilities plus Equity"));
    // The shown difference is 1000.5 − 900 = 100.50, written with the currency given.
    const BalanceLine out = balanceSheetLine({{"balanced", false}, {"totalAssets", 900}, {"totalLiabEquity", 1000.5}},
                                             QStringLiteral("USD"));
    EXPECT_FALSE(out.balanced);
    EXPECT_EQ(out.text, QStringLiteral("Out of balance by USD 100.50"));
}

TEST(ProfitLossTest, NetResultAndEmptySections)
{
    // A negative net profit reads as a loss, and its amount is shown without a sign. Zero counts
    // as a profit, and a missing value is treated as zero.
    EXPECT_EQ(netResult({{"netProfit", -350}}, QStringLiteral("AED")),
              (std::pair{QStringLiteral("Net Loss"), QStringLiteral("AED 350.00")}));
    EXPECT_EQ(netResult({{"netProfit", 0}}, QStringLiteral("AED")).first, QStringLiteral("Net Profit"));
    EXPECT_EQ(netResult({}, QStringLiteral("AED")),
              (std::pair{QStringLiteral("Net Profit"), QStringLiteral("AED 0.00")}));
    const QList<StatementLine> income =
        profitLossSection({{"total", 0}, {"rows", QJsonArray{}}}, QStringLiteral("Income"), QStringLiteral("green"));
    // An empty section still has its header line, followed by a placeholder line that uses the
    // section's name in lower case.
    ASSERT_EQ(income.size(), 2);
    EXPECT_EQ(income[0].cells, (QStringList{"Income", "", "0.00"}));
    EXPECT_EQ(income[1].cells.first(), QStringLiteral("No income in this period."));
    const QList<StatementLine> expenses = profitLossSection(
        {{"total", 1234.5},
         {"rows", QJsonArray{QJsonObject{{"accountCode", "5000"}, {"accountName", "Rent"}, {"balance", 1234.5}}}}},
        QStringLiteral("Expenses"), QStringLiteral("red"));
    // Amounts in section rows get a thousands separator and no currency.
    EXPECT_EQ(expenses[1].cells, (QStringList{"5000", "Rent", "1,234.50"}));
    EXPECT_EQ(balanceSheetSection({}, QStringLiteral("Equity"), QStringLiteral("green"))[1].cells.first(),
              QStringLiteral("None."));
}

TEST(CashFlowTest, NegativeAmountsLeadWithTheSignAndNetChangeIsColoured)
{
    // The six lines are opening, the three activities, net change and closing, in that order.
    const QList<StatementLine> lines = cashFlowLines({{"opening", 1000},
                                                      {"operating", -20},
                                                      {"investing", 0},
                                                      {"financing", 5},
                                                      {"netChange", -20},
                                                      {"closing", 980}},
                                                     QStringLiteral("AED"));
    ASSERT_EQ(lines.size(), 6);
    // A negative amount puts the minus sign before the currency code.
    EXPECT_EQ(lines[1].cells, (QStringList{"Operating activities", "-AED 20.00"}));
    EXPECT_EQ(lines[4].cells, (QStringList{"Net change in cash", "-AED 20.00"}));
    EXPECT_EQ(lines[4].tone, QStringLiteral("red"));
    EXPECT_TRUE(lines[4].strong);
    EXPECT_EQ(lines[5].cells, (QStringList{"Closing cash balance", "AED 980.00"}));
    // A zero net change is coloured green, like a gain.
    EXPECT_EQ(cashFlowLines({{"netChange", 0}}, QStringLiteral("AED"))[4].tone, QStringLiteral("green"));
    EXPECT_EQ(signedMoney(-1234.5, QStringLiteral("AED")), QStringLiteral("-AED 1,234.50"));
}

} // namespace
