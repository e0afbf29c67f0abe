#pragma once

#include <QJsonObject>
#include <QString>

namespace tamarel::inventory {

// Quantities as the stock screens write them: up to three decimals, no
// trailing zeros ("12", "2.5").
QString quantityText(double quantity);
// "12 pcs": a quantity with the item's unit ("units" without one).
QString quantityWithUnit(double quantity, const QString &unit);

// Stock Summary classes: "out" when q ≤ 0, "low_stock" when r > 0 and q ≤ r,
// else "in_stock".
QString summaryClass(double quantity, double reorderPoint);
// "Out of Stock", "Low Stock", "In Stock".
QString summaryClassLabel(const QString &key);
QString summaryClassTone(const QString &key);

// The words of an adjustment's reason ("damaged" → "Damaged"); any other reason
// as sent, a missing one as "—".
QString reasonLabel(const QString &reason);

// Batch & Expiry: "No Expiry", "Expired", "{d}d left", and its tone.
QString expiryLabel(const QJsonObject &batch);
QString expiryTone(const QString &status);

} // namespace tamarel::inventory
