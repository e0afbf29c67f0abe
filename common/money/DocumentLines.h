#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tamarel::money {

enum class DiscountKind { Percentage, Fixed };

// "percentage" and "fixed"; any other text takes `fallback`.
DiscountKind discountKindOf(QStringView text, DiscountKind fallback);
QString discountKindText(DiscountKind kind);

// Computed values of one line, unrounded.
struct LineAmounts {
    double subtotal = 0;
    double discAmt = 0;
    double taxAmt = 0;
    double total = 0;
};

struct DocumentTotals {
    double subtotal = 0;
    double discountTotal = 0;
    double taxTotal = 0;
    double grandTotal = 0;
};

// Product lines of invoices and every quote line. A fixed discount is not
// limited to the subtotal, so a line may turn negative.
LineAmounts invoiceLine(double qty, double unitPrice, double discount, DiscountKind kind, double taxRate);
// Charge lines of invoices: no discount.
LineAmounts chargeLine(double qty, double unitPrice, double taxRate);
// Recurring-invoice template lines: no discount, no rounding.
LineAmounts templateLine(double qty, double unitPrice, double taxRate);

// Sums of product and charge lines; only product lines carry discounts.
DocumentTotals invoiceTotals(const QList<LineAmounts> &products, const QList<LineAmounts> &charges = {});

// One row per VAT rate of the product lines, rates ascending.
struct VatRow {
    double rate = 0;
    double vat = 0;
};
struct RatedLine {
    LineAmounts amounts;
    double taxRate = 0;
};
QList<VatRow> vatBreakdown(const QList<RatedLine> &products);

// Sales-order lines: the amount as two-decimal text, and the discount shown
// under it when gross and discount are both above 0.
struct SalesOrderLine {
    QString amount;
    std::optional<QString> shownDiscount;
    double gross = 0;
};
SalesOrderLine salesOrderLine(double quantity, double rate, double discount, DiscountKind kind);
// `discountAED` as sent: the percentage discount as two-decimal text read back, or the fixed discount.
double salesOrderDiscountAed(double quantity, double rate, double discount, DiscountKind kind);
// Quantity entry of sales orders: empty, zero or unreadable reads as 1.
double numberOrOne(QStringView text);

struct SalesOrderTotals {
    double subTotal = 0;
    double vat = 0;
    double total = 0;
};
SalesOrderTotals salesOrderTotals(const QList<double> &lineAmounts, double shipping, double adjustment);

// Credit-note lines and totals: plain cent rounding; entries below 0 count as 0.
struct CreditNoteLine {
    double taxAmt = 0;
    double total = 0;
    double net = 0; // qty × unitPrice, unrounded
};
CreditNoteLine creditNoteLine(double qty, double unitPrice, double taxRate);
struct CreditNoteTotals {
    double subtotal = 0;
    double taxTotal = 0;
    double grandTotal = 0;
};
CreditNoteTotals creditNoteTotals(const QList<CreditNoteLine> &lines);

} // namespace tamarel::money
