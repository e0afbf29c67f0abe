/*
 * Checks that InvoiceRegisterModel sums every figure in the base currency. Five invoice records go
 * through setInvoices, and each value of figures() is compared. A foreign invoice is converted by
 * its own exchange rate.
 */
#include "sales/invoices/register/InvoiceRegisterModel.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using tamarel::sales::InvoiceRegisterModel;

// Builds one record with balanceDue set to total minus paid. The exchangeRate key is written only
// when rate is positive, so the default 0 leaves it out.
QJsonObject invoice(const QString &status, const QString &currency, double total, double paid, double rate = 0)
{
    QJsonObject record{{"_id", status + currency}, {"status", status},
                       {"currency", currency},     {"totals", QJsonObject{{"grandTotal", total}}},
                       {"amountPaid", paid},       {"balanceDue", total - paid}};
    if (rate > 0)
        record.insert("exchangeRate", rate);
    return record;
}

// Amounts in other currencies are summed at each invoice's own rate, never at
// face value; a foreign draft without a rate is counted but adds no money.
TEST(InvoiceRegisterFigures, EveryCurrencyCountsAtItsOwnRateInTheBaseCurrency)
{
    InvoiceRegisterModel model;
    model.setInvoices(QJsonArray{invoice("unpaid", "AED", 1050, 0), invoice("partial", "USD", 100, 40, 3.6725),
                                 invoice("overdue", "EUR", 10.01, 0, 4.005), invoice("draft", "GBP", 500, 0),
                                 invoice("paid", "aed", 210, 210)});
    const auto figures = model.figures();
    EXPECT_EQ(figures.count, 5);
    // 1050 + 367.25 + 40.09 (10.01 × 4.005 = 40.09005) + 0 + 210
    EXPECT_NEAR(figures.invoiced, 1667.34, 1e-9);
    EXPECT_NEAR(figures.received, 146.90 + 210, 1e-9); // 40 × 3.6725
    // The USD balance is (100 − 40) × 3.6725 = 220.35. The lowercase "aed" invoice is paid in
    // full, so it adds nothing to outstanding.
    EXPECT_NEAR(figures.outstanding, 1050 + 220.35 + 40.09, 1e-9);
    EXPECT_NEAR(figures.overdue, 40.09, 1e-9);
    EXPECT_EQ(figures.overdueCount, 1);
    EXPECT_EQ(figures.paidCount, 1);
}

} // namespace
