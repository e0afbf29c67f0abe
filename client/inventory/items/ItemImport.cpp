/*
 * Describes the item import: its title, the columns a file may carry with the header aliases each
 * accepts, the import endpoint and a trailing "items" string.
 */
#include "inventory/items/ItemImport.h"

namespace tamarel::inventory {

core::csv::ImportTarget itemImportTarget()
{
    using core::csv::ImportField;
    // Key and label are Latin-1 literals; required defaults to false, so only the name field
    // passes true.
    auto field = [](const char *key, const char *label, QStringList aliases, bool required = false) {
        return ImportField{QString::fromLatin1(key), QString::fromLatin1(label), std::move(aliases), required};
    };
    return {QStringLiteral("Import Items"),
            {
                field("name", "Name",
                      {QStringLiteral("item name"), QStringLiteral("product"), QStringLiteral("product name")}, true),
                field("item_code", "SKU", {QStringLiteral("sku"), QStringLiteral("item code"), QStringLiteral("code")}),
                field("unit", "Unit", {QStringLiteral("unit"), QStringLiteral("uom")}),
                field("selling_price", "Selling Price",
                      {QStringLiteral("price"), QStringLiteral("sell price"), QStringLiteral("selling price"),
                       QStringLiteral("rate")}),
                field("cost_price", "Cost Price",
                      {QStringLiteral("cost"), QStringLiteral("cost price"), QStringLiteral("buy price")}),
                field("brand", "Brand", {QStringLiteral("brand")}),
                field("manufacturer", "Manufacturer", {QStringLiteral("manufacturer"), QStringLiteral("maker")}),
                field("upc", "UPC", {QStringLiteral("upc"), QStringLiteral("barcode")}),
            },
            QStringLiteral("/api/stocks/import"),
            QStringLiteral("items")};
}

} // namespace tamarel::inventory
