/*
 * Holds the fixed list of units of measure, each a stored value with its display label, and the
 * fallback word used when an item has no unit.
 */
#include "inventory/items/ItemUnits.h"

namespace tamarel::inventory {

const QList<std::pair<QString, QString>> &itemUnits()
{
    // A function-local static, built on the first call and shared by reference after that; C++
    // runs its initialisation once even when first calls overlap across threads.
    static const QList<std::pair<QString, QString>> units{
        {QStringLiteral("piece"), QStringLiteral("Piece (pcs)")},
        {QStringLiteral("box"), QStringLiteral("Box")},
        {QStringLiteral("carton"), QStringLiteral("Carton (ctn)")},
        {QStringLiteral("pallet"), QStringLiteral("Pallet")},
        {QStringLiteral("set"), QStringLiteral("Set")},
        {QStringLiteral("pair"), QStringLiteral("Pair")},
        {QStringLiteral("dozen"), QStringLiteral("Dozen (dz)")},
        {QStringLiteral("kg"), QStringLiteral("Kilogram (kg)")},
        {QStringLiteral("g"), QStringLiteral("Gram (g)")},
        {QStringLiteral("ton"), QStringLiteral("Ton (t)")},
        {QStringLiteral("liter"), QStringLiteral("Liter (L)")},
        {QStringLiteral("ml"), QStringLiteral("Milliliter (mL)")},
        {QStringLiteral("meter"), QStringLiteral("Meter (m)")},
        {QStringLiteral("cm"), QStringLiteral("Centimeter (cm)")},
        {QStringLiteral("sqm"), QStringLiteral("Square Meter (m²)")},
        {QStringLiteral("cbm"), QStringLiteral("Cubic Meter (m³)")},
        {QStringLiteral("roll"), QStringLiteral("Roll")},
        {QStringLiteral("sheet"), QStringLiteral("Sheet")},
        {QStringLiteral("bundle"), QStringLiteral("Bundle")},
        {QStringLiteral("unit"), QStringLiteral("Unit")},
        {QStringLiteral("hour"), QStringLiteral("Hour (hr)")},
    };
    return units;
}

QString unitOrUnits(const QString &unit)
{
    // Only an empty string falls back; any other value, such as "kg", is returned as given, not as
    // its label.
    return unit.isEmpty() ? QStringLiteral("units") : unit;
}

} // namespace tamarel::inventory
