#pragma once

#include "common/money/LineRule.h"

#include <QList>
#include <QString>

namespace tamarel::kit {

// One row of a document's totals panel.
struct TotalsRow {
    QString label;
    QString amount;
    bool emphasis = false;
};

// "VAT @ 5%", "VAT @ 12.5%", "Exempt", "Reverse charge @ 5%": a VAT group named
// by its own treatment and rate.
QString taxGroupLabel(const money::TaxGroup &group);

// The totals panel of a document editor from the one line rule: the subtotal
// before discount, the discount when there is one, the VAT of every treatment
// and rate, lowest rate first (or "No items added yet"), "Total VAT" when there is more than one
// group, and the total due. Every amount in the document's own currency.
QList<TotalsRow> taxBreakdown(const money::DocumentFigures &figures, const QString &currency, bool hasLines);

// "USD 1,234.50" from whole hundredths.
QString moneyText(money::Fils amount, const QString &currency);

} // namespace tamarel::kit
