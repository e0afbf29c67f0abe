/*
 * Text helpers shared by the stock screens: quantities with or without units, the key, label and
 * tone of a Stock Summary class, adjustment reason labels, and the label and tone of a batch's
 * expiry. Each helper is a pure function of its arguments. Any class key or expiry status that is
 * not recognised falls through to a fixed default.
 */
#include "inventory/stock/StockTexts.h"

#include "inventory/items/ItemUnits.h"
#include "inventory/items/StockStatus.h"

#include <QHash>
#include <QRegularExpression>

namespace tamarel::inventory {

QString quantityText(double quantity)
{
    // Rounds to three decimals and then strips trailing zeros, along with the point when nothing
    // is left after it: 12.5 gives "12.500" and then "12.5". 100 gives "100.000" and then "100",
    // because the 'f' format always has a point. 1.23456 gives "1.235".
    return QString::number(quantity, 'f', 3).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

QString quantityWithUnit(double quantity, const QString &unit)
{
    return quantityText(quantity) + u' ' + unitOrUnits(unit);
}

QString summaryClass(double quantity, double reorderPoint)
{
    // Zero or less is "out" whatever the reorder point. For q=5: r=10 gives "low_stock", while r=0
    // gives "in_stock" because no point is set.
    if (quantity <= 0)
        return QStringLiteral("out");
    if (reorderPoint > 0 && quantity <= reorderPoint)
        return QStringLiteral("low_stock");
    return QStringLiteral("in_stock");
}

QString summaryClassLabel(const QString &key)
{
    // Any other key, including an empty one, reads as "In Stock".
    if (key == u"out")
        return QStringLiteral("Out of Stock");
    if (key == u"low_stock")
        return QStringLiteral("Low Stock");
    return QStringLiteral("In Stock");
}

QString summaryClassTone(const QString &key)
{
    // Tones pair with the labels above, and unknown keys get "green".
    if (key == u"out")
        return QStringLiteral("red");
    if (key == u"low_stock")
        return QStringLiteral("amber");
    return QStringLiteral("green");
}

QString reasonLabel(const QString &reason)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("damaged"), QStringLiteral("Damaged")},
        {QStringLiteral("expired"), QStringLiteral("Expired")},
        {QStringLiteral("found"), QStringLiteral("Found")},
        {QStringLiteral("correction"), QStringLiteral("Correction")},
        {QStringLiteral("return"), QStringLiteral("Sales Return")},
        {QStringLiteral("transfer"), QStringLiteral("Transfer")},
        {QStringLiteral("other"), QStringLiteral("Other")},
        {QStringLiteral("sale"), QStringLiteral("Sale")},
        {QStringLiteral("purchase"), QStringLiteral("Purchase")},
    };
    // A missing reason becomes "—". An unlisted reason passes through unchanged, e.g. "theft"
    // stays "theft".
    if (reason.isEmpty())
        return QStringLiteral("—");
    return labels.value(reason, reason);
}

QString expiryLabel(const QJsonObject &batch)
{
    const QString status = batch.value(u"expiryStatus").toString();
    if (status == u"expired")
        return QStringLiteral("Expired");
    // "soon" and "ok" both show days, e.g. daysToExpiry 12 gives "12d left". A missing count reads
    // as "0d left".
    if (status == u"soon" || status == u"ok")
        return QStringLiteral("%1d left").arg(batch.value(u"daysToExpiry").toInt());
    // Any other status, including a missing one, counts as no expiry. expiryTone gives it "grey".
    return QStringLiteral("No Expiry");
}

QString expiryTone(const QString &status)
{
    if (status == u"expired")
        return QStringLiteral("red");
    if (status == u"soon")
        return QStringLiteral("amber");
    if (status == u"ok")
        return QStringLiteral("green");
    return QStringLiteral("grey");
}

} // namespace tamarel::inventory
