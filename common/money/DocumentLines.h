#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tamarel::money {

enum class DiscountKind { Percentage, Fixed };

// "percentage" and "fixed"; any other text takes `fallback`.
DiscountKind discountKindOf(QStringView text, DiscountKind fallback);
QString discountKindText(DiscountKind kind);

// Computed values of one line, for showing (the exact figures are LineRule's).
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

// One row per VAT rate of a document, for showing.
struct VatRow {
    double rate = 0;
    double vat = 0;
};

} // namespace tamarel::money
