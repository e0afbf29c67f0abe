#pragma once

#include "common/money/DocumentLines.h"

#include <QList>
#include <QStringView>

namespace tamarel::money {

// Purchase documents round to the fils at every step, and per-line freight
// belongs to the subtotal, taxed at its own rate. Shipping and adjustment carry no VAT.

// A vendor origin as purchase orders read it: empty is mainland; lower-cased with
// runs of white space as "_"; "free_zone" or "freezone" is a free zone.
enum class VendorOrigin { Mainland, FreeZone, Overseas };
VendorOrigin purchaseOrderOrigin(QStringView origin);
// The one VAT rate of a purchase order, in percent: 0 from a free zone or overseas, else 5.
double purchaseOrderVatRate(VendorOrigin origin);

struct PurchaseOrderLine {
    double gross = 0;
    double base = 0; // after discount, excluding VAT; a fixed discount above gross gives 0
    double tax = 0;
    double freight = 0;
    double freightTax = 0;
    double amount = 0; // base + tax + freight + freight tax
};
PurchaseOrderLine purchaseOrderLine(double quantity, double rate, double discount, DiscountKind kind, double vatRate,
                                    double freight, double freightTaxRate);

struct PurchaseOrderTotals {
    double subTotal = 0; // bases and freight
    double totalVat = 0;
    double shipping = 0;
    double adjustment = 0;
    double grandTotal = 0;
};
PurchaseOrderTotals purchaseOrderTotals(const QList<PurchaseOrderLine> &lines, double shipping, double adjustment);

struct BillLine {
    double gross = 0;
    double discAmt = 0;
    double subtotal = 0; // a fixed discount above a positive gross gives 0; a negative gross keeps its sign
    double taxAmt = 0;
    double freight = 0;
    double freightTax = 0;
    double total = 0;
};
BillLine billLine(double qty, double unitPrice, double discount, DiscountKind kind, double taxRate, double freight,
                  double freightTaxRate);

struct BillTotals {
    double grossTotal = 0;
    double discountTotal = 0;
    double subtotal = 0; // line subtotals and freight
    double taxTotal = 0;
    double shipping = 0;
    double adjustment = 0;
    double grandTotal = 0;
};
BillTotals billTotals(const QList<BillLine> &lines, double shipping, double adjustment);

} // namespace tamarel::money
