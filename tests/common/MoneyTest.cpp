#include "common/money/DocumentLines.h"
#include "common/money/Fils.h"
#include "common/money/PaymentTerms.h"
#include "common/money/Roundings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace tamarel::money;

namespace {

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

INSTANTIATE_TEST_SUITE_P(
    Table, Roundings,
    testing::Values(
        // 1.005 is stored as 1.00499999999999989…: only the increment lifts it.
        RoundCase{1.005, 1.01, 1.0, "1.00"},
        // 0.125 is exact: a true tie, toward +∞ and toward the larger magnitude.
        RoundCase{0.125, 0.13, 0.13, "0.13"},
        RoundCase{-0.125, -0.12, -0.12, "-0.13"},
        RoundCase{-1.005, -1.0, -1.0, "-1.00"},
        RoundCase{4.9995, 5.0, 5.0, "5.00"},
        RoundCase{104.9895, 104.99, 104.99, "104.99"},
        RoundCase{2.675, 2.68, 2.68, "2.67"}, // 2.67499999…
        RoundCase{0.0, 0.0, 0.0, "0.00"},
        RoundCase{-0.001, 0.0, 0.0, "-0.00"},
        RoundCase{1234567.891, 1234567.89, 1234567.89, "1234567.89"},
        RoundCase{0.285, 0.29, 0.28, "0.28"})); // 0.28499999…: only the increment lifts it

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

TEST(InvoiceLine, FixedAndPercentageDiscounts)
{
    const LineAmounts fixed = invoiceLine(2, 100, 10, DiscountKind::Fixed, 5);
    EXPECT_DOUBLE_EQ(fixed.subtotal, 200);
    EXPECT_DOUBLE_EQ(fixed.discAmt, 10);
    EXPECT_DOUBLE_EQ(fixed.taxAmt, 9.5);
    EXPECT_DOUBLE_EQ(fixed.total, 199.5);
    const LineAmounts percent = invoiceLine(2, 100, 10, DiscountKind::Percentage, 5);
    EXPECT_DOUBLE_EQ(percent.discAmt, 20);
    EXPECT_DOUBLE_EQ(percent.taxAmt, 9);
    EXPECT_DOUBLE_EQ(percent.total, 189);
    // A fixed discount above the subtotal is not limited: the line turns negative.
    const LineAmounts over = invoiceLine(1, 50, 80, DiscountKind::Fixed, 5);
    EXPECT_DOUBLE_EQ(over.taxAmt, -1.5);
    EXPECT_DOUBLE_EQ(over.total, -31.5);
}

TEST(InvoiceTotals, ProductAndChargeLines)
{
    const LineAmounts product = invoiceLine(2, 100, 10, DiscountKind::Fixed, 5);
    const LineAmounts shipping = chargeLine(1, 40, 0);
    const LineAmounts handling = chargeLine(2, 10, 5);
    EXPECT_DOUBLE_EQ(handling.taxAmt, 1);
    EXPECT_DOUBLE_EQ(handling.discAmt, 0);
    const DocumentTotals t = invoiceTotals({product}, {shipping, handling});
    EXPECT_DOUBLE_EQ(t.subtotal, 260);
    EXPECT_DOUBLE_EQ(t.discountTotal, 10);
    EXPECT_DOUBLE_EQ(t.taxTotal, 10.5);
    EXPECT_DOUBLE_EQ(t.grandTotal, 260.5);
}

TEST(VatBreakdown, OneRowPerRateAscending)
{
    const QList<RatedLine> lines{{invoiceLine(1, 100, 0, DiscountKind::Fixed, 5), 5},
                                 {invoiceLine(1, 80, 0, DiscountKind::Fixed, 0), 0},
                                 {invoiceLine(2, 50, 10, DiscountKind::Percentage, 5), 5}};
    const QList<VatRow> rows = vatBreakdown(lines);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(rows[0].rate, 0);
    EXPECT_DOUBLE_EQ(rows[0].vat, 0);
    EXPECT_DOUBLE_EQ(rows[1].rate, 5);
    EXPECT_DOUBLE_EQ(rows[1].vat, 9.5);
}

struct OrderLineCase {
    const char *name;
    double qty, rate, discount;
    DiscountKind kind;
    const char *amount;
    const char *shown; // nullptr: no discount shown
};

class SalesOrderLines : public testing::TestWithParam<OrderLineCase> {};

TEST_P(SalesOrderLines, AmountAndShownDiscount)
{
    const auto &c = GetParam();
    const SalesOrderLine line = salesOrderLine(c.qty, c.rate, c.discount, c.kind);
    EXPECT_EQ(line.amount, QString::fromLatin1(c.amount)) << c.name;
    if (c.shown)
        EXPECT_EQ(line.shownDiscount.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.shown)) << c.name;
    else
        EXPECT_FALSE(line.shownDiscount.has_value()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SalesOrderLines,
    testing::Values(OrderLineCase{"plain", 3, 10.5, 0, DiscountKind::Percentage, "31.50", nullptr},
                    OrderLineCase{"percent", 2, 100, 15, DiscountKind::Percentage, "170.00", "30.00"},
                    OrderLineCase{"fixed above gross is clamped", 1, 40, 55, DiscountKind::Fixed, "0.00", "40.00"},
                    OrderLineCase{"zero gross", 0, 100, 10, DiscountKind::Fixed, "0.00", nullptr},
                    OrderLineCase{"negative rate", 2, -5, 0, DiscountKind::Fixed, "0.00", nullptr},
                    OrderLineCase{"two-decimal text of exact value", 1, 1.005, 0, DiscountKind::Fixed, "1.00",
                                  nullptr}));

TEST(SalesOrder, TotalsAndQuantityEntry)
{
    const SalesOrderTotals t = salesOrderTotals({600, 400}, 50, -20);
    EXPECT_DOUBLE_EQ(t.subTotal, 1000);
    EXPECT_DOUBLE_EQ(t.vat, 50);
    EXPECT_DOUBLE_EQ(t.total, 1080);
    EXPECT_DOUBLE_EQ(numberOrOne(u"0"), 1);
    EXPECT_DOUBLE_EQ(numberOrOne(u""), 1);
    EXPECT_DOUBLE_EQ(numberOrOne(u"4"), 4);
    EXPECT_DOUBLE_EQ(salesOrderDiscountAed(3, 33.33, 10, DiscountKind::Percentage), 10.0);
    EXPECT_DOUBLE_EQ(salesOrderDiscountAed(3, 33.33, 12.5, DiscountKind::Fixed), 12.5);
}

TEST(CreditNote, PlainCentRoundingPerLineAndTotal)
{
    const CreditNoteLine line = creditNoteLine(3, 33.33, 5);
    EXPECT_DOUBLE_EQ(line.taxAmt, 5.0);    // 4.9995
    EXPECT_DOUBLE_EQ(line.total, 104.99);  // 104.9895
    const CreditNoteTotals t = creditNoteTotals({line, creditNoteLine(1, 0.1, 5)});
    EXPECT_DOUBLE_EQ(t.subtotal, 100.09);  // 99.99 + 0.1
    EXPECT_DOUBLE_EQ(t.taxTotal, 5.01);    // 5 + 0.01 (0.005 rounds up)
    EXPECT_DOUBLE_EQ(t.grandTotal, 105.1);
    const CreditNoteLine negative = creditNoteLine(-2, 10, 5);
    EXPECT_DOUBLE_EQ(negative.total, 0);
}

TEST(Fils, RoundsToWholeFils)
{
    EXPECT_EQ(toFils(199.5), 19950);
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

INSTANTIATE_TEST_SUITE_P(
    Table, InvoiceTerms,
    testing::Values(TermCase{"Net 30", 0, "2025-01-31", "2025-03-02", "2025-03-02"},
                    TermCase{"Due on Receipt", 0, "2024-02-29", "2024-02-29", "2024-02-29"},
                    TermCase{"Net 90", 0, "2024-12-15", "2025-03-15", "2025-03-15"},
                    TermCase{"Custom", 21, "2025-03-05", "2025-03-26", ""},
                    TermCase{"Custom", 0, "2025-03-05", "", ""},
                    TermCase{"50% Advance", 10, "2025-03-05", "", ""},
                    TermCase{"100% Advance", 0, "2025-03-05", "", ""}));

TEST(OrderTerms, MappingsBothWays)
{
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
