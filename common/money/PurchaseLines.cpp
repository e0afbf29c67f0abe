#include "common/money/PurchaseLines.h"

#include "common/money/Roundings.h"

#include <QRegularExpression>

#include <algorithm>

namespace tamarel::money {

VendorOrigin purchaseOrderOrigin(QStringView origin)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    const QString key = origin.toString().toLower().replace(spaces, QStringLiteral("_"));
    if (key == u"free_zone" || key == u"freezone")
        return VendorOrigin::FreeZone;
    if (key == u"overseas")
        return VendorOrigin::Overseas;
    return VendorOrigin::Mainland;
}

double purchaseOrderVatRate(VendorOrigin origin)
{
    return origin == VendorOrigin::Mainland ? 5.0 : 0.0;
}

PurchaseOrderLine purchaseOrderLine(double quantity, double rate, double discount, DiscountKind kind, double vatRate,
                                    double freight, double freightTaxRate)
{
    PurchaseOrderLine line;
    line.gross = quantity * rate;
    line.base = centRound(kind == DiscountKind::Percentage ? line.gross - line.gross * discount / 100.0
                                                           : std::max(0.0, line.gross - discount));
    line.tax = centRound(line.base * (vatRate / 100.0));
    line.freight = freight;
    line.freightTax = centRound(freight * freightTaxRate / 100.0);
    line.amount = centRound(line.base + line.tax + line.freight + line.freightTax);
    return line;
}

PurchaseOrderTotals purchaseOrderTotals(const QList<PurchaseOrderLine> &lines, double shipping, double adjustment)
{
    double net = 0;
    double vat = 0;
    for (const PurchaseOrderLine &l : lines) {
        net += l.base + l.freight;
        vat += l.tax + l.freightTax;
    }
    PurchaseOrderTotals totals;
    totals.subTotal = centRound(net);
    totals.totalVat = centRound(vat);
    totals.shipping = centRound(shipping);
    totals.adjustment = centRound(adjustment);
    totals.grandTotal = centRound(totals.subTotal + totals.totalVat + totals.shipping + totals.adjustment);
    return totals;
}

BillLine billLine(double qty, double unitPrice, double discount, DiscountKind kind, double taxRate, double freight,
                  double freightTaxRate)
{
    BillLine line;
    line.gross = centRound(qty * unitPrice);
    line.discAmt = centRound(kind == DiscountKind::Percentage ? line.gross * discount / 100.0 : discount);
    line.subtotal = centRound(line.gross >= 0 ? std::max(0.0, line.gross - line.discAmt) : line.gross - line.discAmt);
    line.taxAmt = centRound(line.subtotal * taxRate / 100.0);
    line.freight = centRound(freight);
    line.freightTax = centRound(line.freight * freightTaxRate / 100.0);
    line.total = centRound(line.subtotal + line.taxAmt + line.freight + line.freightTax);
    return line;
}

BillTotals billTotals(const QList<BillLine> &lines, double shipping, double adjustment)
{
    double gross = 0;
    double discount = 0;
    double net = 0;
    double freight = 0;
    double tax = 0;
    double freightTax = 0;
    for (const BillLine &l : lines) {
        gross += l.gross;
        discount += l.discAmt;
        net += l.subtotal;
        freight += l.freight;
        tax += l.taxAmt;
        freightTax += l.freightTax;
    }
    BillTotals totals;
    totals.grossTotal = centRound(gross);
    totals.discountTotal = centRound(discount);
    totals.subtotal = centRound(net + freight);
    totals.taxTotal = centRound(tax + freightTax);
    totals.shipping = centRound(shipping);
    totals.adjustment = centRound(adjustment);
    totals.grandTotal = centRound(totals.subtotal + totals.taxTotal + totals.shipping + totals.adjustment);
    return totals;
}

} // namespace tamarel::money
