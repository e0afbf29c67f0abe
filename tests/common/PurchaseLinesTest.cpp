#include "common/money/PurchaseLines.h"

#include <gtest/gtest.h>

using namespace tamarel::money;

namespace {

struct OriginCase {
    const char *origin;
    double rate;
};

class PurchaseOrderOrigins : public testing::TestWithParam<OriginCase> {};

TEST_P(PurchaseOrderOrigins, GiveTheOrdersVatRate)
{
    EXPECT_DOUBLE_EQ(purchaseOrderVatRate(purchaseOrderOrigin(QString::fromUtf8(GetParam().origin))), GetParam().rate)
        << GetParam().origin;
}

INSTANTIATE_TEST_SUITE_P(Table, PurchaseOrderOrigins,
                         testing::Values(OriginCase{"", 5}, OriginCase{"Mainland", 5}, OriginCase{"Free Zone", 0},
                                         OriginCase{"FREE   zone", 0}, OriginCase{"freezone", 0},
                                         OriginCase{"free-zone", 5}, OriginCase{"Overseas", 0}));

struct PurchaseOrderLineCase {
    const char *name;
    double quantity, rate, discount;
    DiscountKind kind;
    double vatRate, freight, freightTaxRate;
    double base, tax, freightTax, amount;
};

class PurchaseOrderLines : public testing::TestWithParam<PurchaseOrderLineCase> {};

TEST_P(PurchaseOrderLines, RoundEachStepToTheFils)
{
    const auto &c = GetParam();
    const auto line = purchaseOrderLine(c.quantity, c.rate, c.discount, c.kind, c.vatRate, c.freight, c.freightTaxRate);
    EXPECT_DOUBLE_EQ(line.base, c.base) << c.name;
    EXPECT_DOUBLE_EQ(line.tax, c.tax) << c.name;
    EXPECT_DOUBLE_EQ(line.freightTax, c.freightTax) << c.name;
    EXPECT_DOUBLE_EQ(line.amount, c.amount) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, PurchaseOrderLines,
                         testing::Values(PurchaseOrderLineCase{"percent", 3, 19.99, 10, DiscountKind::Percentage, 5, 0,
                                                               0, 53.97, 2.70, 0, 56.67},
                                         PurchaseOrderLineCase{"fixed above gross", 1, 40, 55, DiscountKind::Fixed, 5,
                                                               0, 0, 0, 0, 0, 0},
                                         PurchaseOrderLineCase{"free zone goods, taxed freight", 2, 50, 0,
                                                               DiscountKind::Fixed, 0, 100, 5, 100, 0, 5, 205}));

TEST(PurchaseOrder, TotalsAddShippingAndAdjustmentWithoutVat)
{
    const QList<PurchaseOrderLine> lines{purchaseOrderLine(3, 19.99, 10, DiscountKind::Percentage, 5, 0, 0),
                                         purchaseOrderLine(2, 50, 0, DiscountKind::Fixed, 5, 100, 5)};
    const auto totals = purchaseOrderTotals(lines, 50, -10);
    EXPECT_DOUBLE_EQ(totals.subTotal, 253.97); // 53.97 + 100 + freight 100
    EXPECT_DOUBLE_EQ(totals.totalVat, 12.70);  // 2.70 + 5 + freight 5
    EXPECT_DOUBLE_EQ(totals.grandTotal, 306.67);
}

struct BillLineCase {
    const char *name;
    double qty, unitPrice, discount;
    DiscountKind kind;
    double taxRate, freight, freightTaxRate;
    double gross, discAmt, subtotal, taxAmt, freightTax, total;
};

class BillLines : public testing::TestWithParam<BillLineCase> {};

TEST_P(BillLines, RoundEachStepToTheFils)
{
    const auto &c = GetParam();
    const auto line = billLine(c.qty, c.unitPrice, c.discount, c.kind, c.taxRate, c.freight, c.freightTaxRate);
    EXPECT_DOUBLE_EQ(line.gross, c.gross) << c.name;
    EXPECT_DOUBLE_EQ(line.discAmt, c.discAmt) << c.name;
    EXPECT_DOUBLE_EQ(line.subtotal, c.subtotal) << c.name;
    EXPECT_DOUBLE_EQ(line.taxAmt, c.taxAmt) << c.name;
    EXPECT_DOUBLE_EQ(line.freightTax, c.freightTax) << c.name;
    EXPECT_DOUBLE_EQ(line.total, c.total) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BillLines,
    testing::Values(BillLineCase{"percent", 2, 10.005, 10, DiscountKind::Percentage, 5, 0, 0, 20.01, 2.00, 18.01, 0.90,
                                 0, 18.91},
                    BillLineCase{"fixed above gross", 1, 100, 150, DiscountKind::Fixed, 5, 0, 0, 100, 150, 0, 0, 0, 0},
                    BillLineCase{"negative gross keeps its sign", 1, -100, 10, DiscountKind::Fixed, 5, 0, 0, -100, 10,
                                 -110, -5.5, 0, -115.5},
                    BillLineCase{"freight", 1, 200, 0, DiscountKind::Fixed, 5, 50, 5, 200, 0, 200, 10, 2.5, 262.5}));

TEST(Bill, TotalsCarryFreightInTheSubtotal)
{
    const QList<BillLine> lines{billLine(2, 10.005, 10, DiscountKind::Percentage, 5, 0, 0),
                                billLine(1, 200, 0, DiscountKind::Fixed, 5, 50, 5)};
    const auto totals = billTotals(lines, 25, -0.91);
    EXPECT_DOUBLE_EQ(totals.grossTotal, 220.01);
    EXPECT_DOUBLE_EQ(totals.discountTotal, 2.00);
    EXPECT_DOUBLE_EQ(totals.subtotal, 268.01); // 18.01 + 200 + freight 50
    EXPECT_DOUBLE_EQ(totals.taxTotal, 13.40);  // 0.90 + 10 + freight 2.50
    EXPECT_DOUBLE_EQ(totals.grandTotal, 305.50);
}

} // namespace
