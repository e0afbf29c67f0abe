#include "common/money/DocumentLines.h"

#include "common/money/Roundings.h"

#include <algorithm>
#include <map>

namespace tamarel::money {

DiscountKind discountKindOf(QStringView text, DiscountKind fallback)
{
    if (text == u"percentage")
        return DiscountKind::Percentage;
    if (text == u"fixed")
        return DiscountKind::Fixed;
    return fallback;
}

QString discountKindText(DiscountKind kind)
{
    return kind == DiscountKind::Percentage ? QStringLiteral("percentage") : QStringLiteral("fixed");
}

LineAmounts invoiceLine(double qty, double unitPrice, double discount, DiscountKind kind, double taxRate)
{
    LineAmounts line;
    line.subtotal = qty * unitPrice;
    line.discAmt = kind == DiscountKind::Percentage ? line.subtotal * discount / 100.0 : discount;
    line.taxAmt = (line.subtotal - line.discAmt) * taxRate / 100.0;
    line.total = line.subtotal - line.discAmt + line.taxAmt;
    return line;
}

LineAmounts chargeLine(double qty, double unitPrice, double taxRate)
{
    LineAmounts line;
    line.subtotal = qty * unitPrice;
    line.taxAmt = line.subtotal * taxRate / 100.0;
    line.total = line.subtotal + line.taxAmt;
    return line;
}

LineAmounts templateLine(double qty, double unitPrice, double taxRate)
{
    return chargeLine(qty, unitPrice, taxRate);
}

DocumentTotals invoiceTotals(const QList<LineAmounts> &products, const QList<LineAmounts> &charges)
{
    DocumentTotals totals;
    for (const LineAmounts &l : products) {
        totals.subtotal += l.subtotal;
        totals.discountTotal += l.discAmt;
        totals.taxTotal += l.taxAmt;
        totals.grandTotal += l.total;
    }
    for (const LineAmounts &l : charges) {
        totals.subtotal += l.subtotal;
        totals.taxTotal += l.taxAmt;
        totals.grandTotal += l.total;
    }
    return totals;
}

QList<VatRow> vatBreakdown(const QList<RatedLine> &products)
{
    std::map<double, double> byRate;
    for (const RatedLine &l : products)
        byRate[l.taxRate] += (l.amounts.subtotal - l.amounts.discAmt) * l.taxRate / 100.0;
    QList<VatRow> rows;
    for (const auto &[rate, vat] : byRate)
        rows.append({rate, vat});
    return rows;
}

SalesOrderLine salesOrderLine(double quantity, double rate, double discount, DiscountKind kind)
{
    SalesOrderLine line;
    line.gross = quantity * rate;
    if (line.gross <= 0) {
        line.amount = QStringLiteral("0.00");
        return line;
    }
    const double off = kind == DiscountKind::Percentage ? line.gross * discount / 100.0 : discount;
    line.amount = twoDecimalText(std::max(0.0, line.gross - off));
    if (discount > 0)
        line.shownDiscount = twoDecimalText(std::min(line.gross, off));
    return line;
}

double salesOrderDiscountAed(double quantity, double rate, double discount, DiscountKind kind)
{
    if (kind == DiscountKind::Fixed)
        return discount;
    return numberOrZero(QStringView(twoDecimalText(quantity * rate * discount / 100.0)));
}

double numberOrOne(QStringView text)
{
    const double value = numberOrZero(text);
    return value == 0.0 ? 1.0 : value;
}

SalesOrderTotals salesOrderTotals(const QList<double> &lineAmounts, double shipping, double adjustment)
{
    SalesOrderTotals totals;
    for (double amount : lineAmounts)
        totals.subTotal += amount;
    totals.vat = totals.subTotal * 0.05;
    totals.total = totals.subTotal + totals.vat + std::max(0.0, shipping) + adjustment;
    return totals;
}

CreditNoteLine creditNoteLine(double qty, double unitPrice, double taxRate)
{
    qty = std::max(0.0, qty);
    unitPrice = std::max(0.0, unitPrice);
    taxRate = std::max(0.0, taxRate);
    CreditNoteLine line;
    line.net = qty * unitPrice;
    const double tax = line.net * taxRate / 100.0;
    line.taxAmt = plainCentRound(tax);
    line.total = plainCentRound(line.net + tax);
    return line;
}

CreditNoteTotals creditNoteTotals(const QList<CreditNoteLine> &lines)
{
    double net = 0;
    double tax = 0;
    for (const CreditNoteLine &l : lines) {
        net += l.net;
        tax += l.taxAmt;
    }
    return {plainCentRound(net), plainCentRound(tax), plainCentRound(net + tax)};
}

} // namespace tamarel::money
