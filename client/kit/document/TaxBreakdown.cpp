/*
 * Turns a document's computed figures into the labelled rows of its totals panel, naming each VAT
 * group by its treatment and rate and formatting every amount in the given currency.
 */
#include "kit/document/TaxBreakdown.h"

#include "common/money/Decimal.h"
#include "core/money/MoneyText.h"

#include <algorithm>

namespace tamarel::kit {

namespace {

QString rateText(std::int64_t rate)
{
    return QString::fromStdString(money::decimalText(rate, money::kPercentScale)) + u'%';
}

} // namespace

QString taxGroupLabel(const money::TaxGroup &group)
{
    switch (group.treatment) {
    case money::TaxTreatment::Standard:
    // Zero-rated groups read like standard ones: "VAT @" followed by their rate.
    case money::TaxTreatment::ZeroRated:
        return QStringLiteral("VAT @ ") + rateText(group.rate);
    case money::TaxTreatment::Exempt:
        return QStringLiteral("Exempt");
    case money::TaxTreatment::OutOfScope:
        return QStringLiteral("Out of scope");
    case money::TaxTreatment::ReverseCharge:
        return QStringLiteral("Reverse charge @ ") + rateText(group.rate);
    case money::TaxTreatment::Import:
        return QStringLiteral("Import @ ") + rateText(group.rate);
    }
    // A treatment outside the enum gets an empty label.
    return {};
}

QString moneyText(money::Fils amount, const QString &currency)
{
    return core::formatMoney(money::fromFils(amount), currency);
}

QList<TotalsRow> taxBreakdown(const money::DocumentFigures &figures, const QString &currency, bool hasLines)
{
    QList<TotalsRow> rows{{QStringLiteral("Subtotal (excl. VAT)"), moneyText(figures.gross, currency)}};
    // A zero or negative discount adds no row; a positive one is shown with a leading minus.
    if (figures.discount > 0)
        rows.append({QStringLiteral("Discount"), QStringLiteral("− ") + moneyText(figures.discount, currency)});
    if (!hasLines)
        rows.append({QStringLiteral("No items added yet"), {}});
    // Read by rate, lowest first, as the VAT return lists them.
    std::vector<money::TaxGroup> groups = figures.taxGroups;
    // The sort is stable, so groups with equal rates, such as a standard and a reverse-charge
    // group, keep their incoming order.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const money::TaxGroup &a, const money::TaxGroup &b) { return a.rate < b.rate; });
    for (const money::TaxGroup &group : groups)
        rows.append({taxGroupLabel(group), moneyText(group.tax, currency)});
    // With one group or none there is no Total VAT row.
    if (figures.taxGroups.size() > 1)
        rows.append({QStringLiteral("Total VAT"), moneyText(figures.tax, currency)});
    // Total Due is the only emphasised row.
    rows.append({QStringLiteral("Total Due"), moneyText(figures.total, currency), true});
    return rows;
}

} // namespace tamarel::kit
