/*
 * Checks the double-based money helpers. It covers three cent roundings and two-decimal text,
 * lenient number reading from text and JSON, conversion to and from whole fils, and payment-term
 * tables. The term tables cover due dates from an issue date and the mappings between order,
 * invoice and quote term labels.
 */
#include "common/money/DocumentLines.h"
#include "common/money/Fils.h"
#include "common/money/PaymentTerms.h"
#include "common/money/Roundings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tamarel::money;

namespace {

// cent is what centRound must give, plain is what plainCentRound must give, and text is what
// twoDecimalText must give for value.
struct RoundCase {
    double value;
    double cent;
    double plain;
    const char *text;
};

class Roundings : public testing::TestWithParam<RoundCase> {};

TEST_P(Roundings, AsStated)
{
    const auto &c = GetParam();
    EXPECT_DOUBLE_EQ(centRound(c.value), c.cent) << c.value;
    EXPECT_DOUBLE_EQ(plainCentRound(c.value), c.plain) << c.value;
    EXPECT_EQ(twoDecimalText(c.value), QString::fromLatin1(c.text)) << c.value;
}

// The helpers part ways on some values: for -0.125, centRound gives -0.12 while the text gives
// "-0.13", and -0.001 rounds to 0 while its text keeps the sign as "-0.00".
INSTANTIATE_TEST_SUITE_P(Table, Roundings,
                         testing::Values(
                             // 1.005 is stored as 1.00499999999999989…: only the increment lifts it.
                             RoundCase{1.005, 1.01, 1.0, "1.00"},
                             // 0.125 is exact: a true tie, toward +∞ and toward the larger magnitude.
                             RoundCase{0.125, 0.13, 0.13, "0.13"}, RoundCase{-0.125, -0.12, -0.12, "-0.13"},
                             RoundCase{-1.005, -1.0, -1.0, "-1.00"}, RoundCase{4.9995, 5.0, 5.0, "5.00"},
                             RoundCase{104.9895, 104.99, 104.99, "104.99"},
                             RoundCase{2.675, 2.68, 2.68, "2.67"}, // 2.67499999…
                             RoundCase{0.0, 0.0, 0.0, "0.00"}, RoundCase{-0.001, 0.0, 0.0, "-0.00"},
                             RoundCase{1234567.891, 1234567.89, 1234567.89, "1234567.89"},
                             RoundCase{0.285, 0.29, 0.28, "0.28"})); // 0.28499999…: only the increment lifts it

// numberOrZero accepts exponent notation such as "1e3" but turns "inf" and unreadable text into 0.
// jsonNumberOrZero also reads numeric strings and gives 0 for an undefined value.
TEST(NumberOrZero, ReadsTypedTextAndJson)
{
    EXPECT_DOUBLE_EQ(numberOrZero(u" 12.5 "), 12.5);
    EXPECT_DOUBLE_EQ(numberOrZero(u"abc"), 0.0);
    EXPECT_DOUBLE_EQ(numberOrZero(u""), 0.0);
    EXPECT_DOUBLE_EQ(numberOrZero(u"1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(numberOrZero(u"inf"), 0.0);
    EXPECT_DOUBLE_EQ(jsonNumberOrZero(QJsonValue(7)), 7.0);
    EXPECT_DOUBLE_EQ(jsonNumberOrZero(QJsonValue(QStringLiteral("3.5"))), 3.5);
    EXPECT_DOUBLE_EQ(jsonNumberOrZero(QJsonValue()), 0.0);
}

TEST(Fils, RoundsToWholeFils)
{
    EXPECT_EQ(toFils(199.5), 19950);
    // 1.005 gives 101 fils, so toFils lifts values stored just below a tie the same way centRound
    // does.
    EXPECT_EQ(toFils(1.005), 101);
    EXPECT_EQ(toFils(-31.5), -3150);
    EXPECT_DOUBLE_EQ(fromFils(12345), 123.45);
}

struct TermCase {
    const char *label;
    int customerDays;
    const char *issue;
    const char *dueForCustomer; // nullptr: unchanged
    const char *dueForTerms;
};

class InvoiceTerms : public testing::TestWithParam<TermCase> {};

// A missing due date is compared as an empty string.
TEST_P(InvoiceTerms, DueDates)
{
    const auto &c = GetParam();
    const QDate issue = QDate::fromString(QString::fromLatin1(c.issue), Qt::ISODate);
    const auto forCustomer = dueDateForCustomer(issue, QString::fromLatin1(c.label), c.customerDays);
    const auto forTerms = dueDateForTerms(issue, QString::fromLatin1(c.label));
    EXPECT_EQ(forCustomer ? forCustomer->toString(Qt::ISODate) : QString(), QString::fromLatin1(c.dueForCustomer))
        << c.label;
    EXPECT_EQ(forTerms ? forTerms->toString(Qt::ISODate) : QString(), QString::fromLatin1(c.dueForTerms)) << c.label;
}

// Net terms add their days to the issue date, across month and year ends. Due on Receipt gives the
// issue date itself. For Custom, only dueDateForCustomer gives a date, and only when the customer
// has a nonzero day count. The advance terms give no due date at all.
INSTANTIATE_TEST_SUITE_P(Table, InvoiceTerms,
                         testing::Values(TermCase{"Net 30", 0, "2025-01-31", "2025-03-02", "2025-03-02"},
                                         TermCase{"Due on Receipt", 0, "2024-02-29", "2024-02-29", "2024-02-29"},
                                         TermCase{"Net 90", 0, "2024-12-15", "2025-03-15", "2025-03-15"},
                                         TermCase{"Custom", 21, "2025-03-05", "2025-03-26", ""},
                                         TermCase{"Custom", 0, "2025-03-05", "", ""},
                                         TermCase{"50% Advance", 10, "2025-03-05", "", ""},
                                         TermCase{"100% Advance", 0, "2025-03-05", "", ""}));

TEST(OrderTerms, MappingsBothWays)
{
    // An order key maps to an invoice label that may differ from its name: net_10 maps to "Net 7".
    // An upper-case label is still matched, and unknown keys such as "barter" fall back to "Net
    // 30".
    EXPECT_EQ(orderTerms().size(), 16);
    EXPECT_EQ(orderTermKeyFromLabel(u"50% Advance"), QStringLiteral("prepaid"));
    EXPECT_EQ(orderTermKeyFromLabel(u"Net 30"), QStringLiteral("net_30"));
    EXPECT_EQ(orderTermKeyFromLabel(u"Cash On Delivery"), QStringLiteral("cash_on_delivery"));
    EXPECT_EQ(invoiceTermFromOrderKey(u"net_10"), QStringLiteral("Net 7"));
    EXPECT_EQ(invoiceTermFromOrderKey(u"cod"), QStringLiteral("Due on Receipt"));
    EXPECT_EQ(invoiceTermFromOrderKey(u"Letter Of Credit"), QStringLiteral("Net 30"));
    EXPECT_EQ(invoiceTermFromOrderKey(u"NET 60"), QStringLiteral("Net 60"));
    EXPECT_EQ(invoiceTermFromOrderKey(u"barter"), QStringLiteral("Net 30"));
    EXPECT_EQ(invoiceTermLabels().size(), 10);
    EXPECT_EQ(quoteTermLabels().size(), 6);
}

} // namespace
