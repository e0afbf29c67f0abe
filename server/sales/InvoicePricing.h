#pragma once

#include "common/money/DocumentLines.h"
#include "common/money/Fils.h"

#include <QJsonArray>
#include <QJsonObject>

#include <map>
#include <string>
#include <vector>

namespace tamarel::server::sales {

// One invoice line as the service books it: computed with the shared line rules
// from the raw values sent, then each figure rounded to the fils.
struct PricedLine {
    bool charge = false; // a charge line (`_type` "expense"): no discount, no stock
    std::string stockId;
    double quantity = 0;
    double taxRate = 0;
    money::Fils subtotal = 0;
    money::Fils discount = 0;
    money::Fils tax = 0;
    money::Fils total = 0;

    // What the line earns before VAT; with `tax` it makes `total` exactly.
    money::Fils net() const { return total - tax; }
};

struct PricedInvoice {
    QJsonArray lineItems; // the lines as sent, their computed fields replaced by the service's
    std::vector<PricedLine> lines;
    money::Fils subtotal = 0;
    money::Fils discountTotal = 0;
    money::Fils taxTotal = 0;
    money::Fils grandTotal = 0; // the sum of the rounded line totals

    QJsonObject totals() const;
};

// Reads every line (number-or-zero for typed numbers; `taxRate` 5 when absent,
// `discountType` `defaultDiscount` — "fixed" on invoices, "percentage" on quotes),
// whatever totals the client computed. A line that is not
// an object, a rate outside 0..100, a negative quantity, price or discount on a
// product line, or an amount beyond 100 billion is refused (400, naming the line).
PricedInvoice priceInvoice(const QJsonValue &lineItems,
                           money::DiscountKind defaultDiscount = money::DiscountKind::Fixed);

} // namespace tamarel::server::sales
