// Rules of the finance screens that need no service: typed amounts, the
// journal form's balance, account types and ledger amounts.
#include "finance/accounts/AccountLedgerModel.h"
#include "finance/accounts/AccountTypes.h"
#include "finance/journal/JournalDraft.h"
#include "finance/journal/JournalEntriesModel.h"
#include "finance/journal/TypedAmount.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tamarel;
using finance::JournalDraft;

namespace {

struct TypedCase {
    const char *text;
    // Expected amount in whole fils, 100 to the unit as the cases show ("100.00" is 10000).
    money::Fils fils;
};
class TypedAmounts : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedAmounts, ReadExactlyAndRoundedHalfUpToTheFils)
{
    EXPECT_EQ(finance::typedFils(QString::fromUtf8(GetParam().text)), GetParam().fils) << GetParam().text;
}

// "99.996" rounds up to 10000, "0.005" to 1 and "1.015" to 102. The last shows the rounding works
// on the typed decimal digits, since 1.015 as a double lies just below and would round to 101.
// "0.0049" gives 0. Surrounding spaces are ignored, while empty, sign, exponent, grouped or
// oversized text reads as 0.
INSTANTIATE_TEST_SUITE_P(Journal, TypedAmounts,
                         testing::Values(TypedCase{"100.00", 10000}, TypedCase{"99.996", 10000},
                                         TypedCase{"99.99", 9999}, TypedCase{"0.005", 1}, TypedCase{"0.0049", 0},
                                         TypedCase{"1.015", 102}, TypedCase{".5", 50}, TypedCase{"5.", 500},
                                         TypedCase{" 12.3 ", 1230}, TypedCase{"", 0}, TypedCase{".", 0},
                                         TypedCase{"abc", 0}, TypedCase{"-5", 0}, TypedCase{"1e3", 0},
                                         TypedCase{"1,000", 0}, TypedCase{"99999999999999", 0}));

struct BalanceCase {
    QStringList debits;
    QStringList credits;
    bool balanced;
    // The expected balanceText when the currency is AED.
    const char *text;
};
class JournalBalance : public testing::TestWithParam<BalanceCase> {};

// Lines are balanced when the whole-fils totals are equal, as the service
// judges posted lines; a tolerance of half a fils passed entries it refuses.
TEST_P(JournalBalance, TotalsAreComparedInWholeFils)
{
    JournalDraft draft;
    const BalanceCase &c = GetParam();
    const auto lines = c.debits.size() + c.credits.size();
    // The draft starts with two lines; lines are added until there is one per amount.
    while (draft.lines().size() < lines)
        draft.addLine();
    for (int i = 0; i < c.debits.size(); ++i)
        draft.setDebit(i, c.debits[i]);
    for (int i = 0; i < c.credits.size(); ++i)
        draft.setCredit(int(c.debits.size()) + i, c.credits[i]);
    EXPECT_EQ(draft.balanced(), c.balanced);
    EXPECT_EQ(draft.balanceText(QStringLiteral("AED")), QString::fromUtf8(c.text));
}

// 0.1 + 0.2 gives 30 fils against 30 and balances, though the doubles differ. Two "50.004" each
// round to 5000 fils, a total of 10000 against 10001, so they are out by 0.01. Two empty boxes are
// 0 against 0, yet they are still not balanced.
INSTANTIATE_TEST_SUITE_P(Journal, JournalBalance,
                         testing::Values(BalanceCase{{"100.00"}, {"100.00"}, true, "✓ balanced"},
                                         BalanceCase{{"100.00"}, {"99.996"}, true, "✓ balanced"},
                                         BalanceCase{{"100.00"}, {"99.99"}, false, "✕ out by AED 0.01"},
                                         BalanceCase{{"0.1", "0.2"}, {"0.3"}, true, "✓ balanced"},
                                         BalanceCase{{"50.004", "50.004"}, {"100.01"}, false, "✕ out by AED 0.01"},
                                         BalanceCase{{""}, {""}, false, "✕ out by AED 0.00"},
                                         BalanceCase{{"1250.5"}, {"1000", "250.50"}, true, "✓ balanced"}));

TEST(JournalDraftTest, TypingIntoOneBoxEmptiesTheOtherOfTheSameLine)
{
    JournalDraft draft;
    draft.setDebit(0, QStringLiteral("50"));
    draft.setCredit(0, QStringLiteral("50"));
    EXPECT_EQ(draft.lines()[0].debit, QString());
    EXPECT_EQ(draft.lines()[0].credit, QStringLiteral("50"));
    draft.setDebit(0, QString());
    EXPECT_EQ(draft.lines()[0].credit, QStringLiteral("50")) << "an emptied box leaves the other alone";
    draft.setDebit(1, QStringLiteral("7"));
    EXPECT_EQ(draft.lines()[0].credit, QStringLiteral("50")) << "other lines keep their amounts";
}

TEST(JournalDraftTest, LinesAreRemovableOnlyBeyondTwo)
{
    JournalDraft draft;
    EXPECT_EQ(draft.lines().size(), 2);
    EXPECT_FALSE(draft.canRemoveLines());
    // With only the two starting lines, removeLine does nothing.
    draft.removeLine(0);
    EXPECT_EQ(draft.lines().size(), 2);
    draft.addLine();
    draft.setDebit(2, QStringLiteral("9"));
    EXPECT_TRUE(draft.canRemoveLines());
    draft.removeLine(1);
    ASSERT_EQ(draft.lines().size(), 2);
    EXPECT_EQ(draft.lines()[1].debit, QStringLiteral("9"));
    draft.reset();
    EXPECT_EQ(draft.lines()[1].debit, QString());
}

QJsonObject account(const char *id, const char *code, const char *name)
{
    return {{"_id", id}, {"accountCode", code}, {"accountName", name}};
}

TEST(JournalDraftTest, OnlyLinesWithAnAccountAndAnAmountArePostedAndMustStillBalance)
{
    JournalDraft draft;
    EXPECT_EQ(draft.problem(), QStringLiteral("Add at least 2 lines with an account and amount"));
    draft.addLine();
    draft.setAccount(0, account("a1", "1000", "Cash"));
    draft.setAccount(1, account("a2", "4000", "Sales"));
    draft.setDebit(0, QStringLiteral("100"));
    draft.setCredit(1, QStringLiteral("60"));
    draft.setCredit(2, QStringLiteral("40")); // no account: counted in the totals, not posted
    EXPECT_TRUE(draft.balanced());
    EXPECT_EQ(draft.problem(), QStringLiteral("Entry must balance — total debit must equal total credit"));
    draft.setAccount(2, account("a3", "4100", "Other Income"));
    EXPECT_EQ(draft.problem(), QString());
    draft.setDescription(QStringLiteral("Opening cash"));
    const QJsonObject body = draft.body();
    EXPECT_EQ(body.value(u"description").toString(), QStringLiteral("Opening cash"));
    const QJsonArray lines = body.value(u"lines").toArray();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].toObject().value(u"debit").toDouble(), 100.0);
    EXPECT_EQ(lines[0].toObject().value(u"credit").toDouble(), 0.0);
    EXPECT_EQ(lines[2].toObject().value(u"accountCode").toString(), QStringLiteral("4100"));
    // A line's description is posted as an empty string when none was set.
    EXPECT_EQ(lines[2].toObject().value(u"description").toString(), QString());
}

TEST(JournalDraftTest, PostedAmountsAreTheRoundedFils)
{
    JournalDraft draft;
    draft.setAccount(0, account("a1", "1000", "Cash"));
    draft.setAccount(1, account("a2", "4000", "Sales"));
    // 99.996 rounds to 10000 fils and balances the 100 credit; the body carries the rounded 100.0,
    // not the typed text.
    draft.setDebit(0, QStringLiteral("99.996"));
    draft.setCredit(1, QStringLiteral("100"));
    EXPECT_EQ(draft.problem(), QString());
    EXPECT_EQ(draft.body().value(u"lines").toArray()[0].toObject().value(u"debit").toDouble(), 100.0);
}

TEST(AccountTypesTest, FiveTypesInOrderWithTheirSubTypes)
{
    QStringList keys;
    for (const auto &type : finance::accountTypes())
        keys << type.key;
    EXPECT_EQ(keys, (QStringList{"asset", "liability", "equity", "income", "expense"}));
    // Checks the first sub-type of expense and the count of four for liability.
    EXPECT_EQ(finance::accountType(QStringLiteral("expense"))->subTypes.first().value, QStringLiteral("cost_of_goods"));
    EXPECT_EQ(finance::accountType(QStringLiteral("liability"))->subTypes.size(), 4);
    EXPECT_EQ(finance::subTypeText(QStringLiteral("accounts_receivable")), QStringLiteral("accounts receivable"));
    EXPECT_EQ(finance::accountTypeLabel(QStringLiteral("equity")), QStringLiteral("Equity"));
}

TEST(LedgerAmountTest, AtLeastTwoDecimalsAndMoreWhenSent)
{
    // At least two decimals with comma grouping; 0.125 keeps its third decimal, and negatives keep
    // the sign in front.
    EXPECT_EQ(finance::ledgerAmount(1234.5), QStringLiteral("1,234.50"));
    EXPECT_EQ(finance::ledgerAmount(0.125), QStringLiteral("0.125"));
    EXPECT_EQ(finance::ledgerAmount(-12), QStringLiteral("-12.00"));
    EXPECT_EQ(finance::ledgerAmount(-0.5), QStringLiteral("-0.50"));
    EXPECT_EQ(finance::ledgerAmount(0), QStringLiteral("0.00"));
}

// Both credit_note and an empty kind come out grey.
TEST(RefTypeToneTest, EachDocumentKindHasItsColour)
{
    const std::pair<const char *, const char *> cases[] = {
        {"manual", "violet"},
        {"invoice", "blue"},
        {"bill", "red"},
        {"payment", "green"},
        {"vendor_payment", "amber"},
        {"advance_payment", "cyan"},
        {"advance_application", "cyan"},
        {"credit_note", "grey"},
        {"", "grey"},
    };
    for (const auto &[kind, tone] : cases)
        EXPECT_EQ(finance::JournalEntriesModel::refTypeTone(QString::fromLatin1(kind)), QString::fromLatin1(tone))
            << kind;
}

} // namespace
