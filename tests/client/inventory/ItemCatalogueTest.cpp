// The item catalogue list against a live service: pages counted with the
// right noun and an export with the item import's columns.

#include "sales/OrganizationFixture.h"

#include "inventory/items/ItemCatalogueModel.h"
#include "inventory/items/ItemImport.h"

using namespace tamarel;

namespace {

using ItemCatalogueTest = OrganizationTest;

TEST_F(ItemCatalogueTest, CountsItsItemsAndExportsThemWithTheImportsColumns)
{
    for (const QJsonObject &item :
         {QJsonObject{{"name", "Copper Cable 4mm"},
                      {"item_code", "CC-4"},
                      {"unit", "meter"},
                      {"brand", "Ducab"},
                      {"selling_price", "12.5"},
                      {"cost_price", "9"},
                      {"quantity", "40"}},
          QJsonObject{{"name", "Desk Lamp"}, {"item_code", "DL-1"}, {"unit", "pcs"}, {"selling_price", "85"}}})
        ASSERT_TRUE(call("POST", "/api/stocks/additem", item).ok());
    inventory::ItemCatalogueModel catalogue(context());
    catalogue.load();
    ASSERT_TRUE(waitUntil([&] { return !catalogue.loader().loading() && catalogue.loader().items().size() == 2; }));
    EXPECT_EQ(catalogue.headerLine(), QStringLiteral("2 items in catalog · last sync just now"));
    EXPECT_EQ(catalogue.paging().text(), QStringLiteral("Showing 1–2 of 2 items"));
    catalogue.setSearch(QStringLiteral("ducab"));
    EXPECT_EQ(catalogue.paging().text(), QStringLiteral("Showing 1–1 of 1 item"));
    EXPECT_EQ(catalogue.showingText(), QStringLiteral("Showing 1 of 2 · 1 item"));
    ASSERT_EQ(catalogue.pageRows().size(), 1);

    const QByteArray csv = catalogue.exportCsv();
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF\"Name\",\"SKU\",\"Unit\",\"Selling Price\",\"Cost Price\",\"Brand\","
                               "\"Manufacturer\",\"UPC\"\r\n"))
        << csv.left(120).toStdString();
    EXPECT_TRUE(csv.contains("\"Copper Cable 4mm\",\"CC-4\",\"meter\",\"12.5\",\"9\",\"Ducab\",\"\",\"\"\r\n"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains("\"Desk Lamp\",\"DL-1\",\"pcs\",\"85\""));
    EXPECT_TRUE(catalogue.exportFileName().startsWith(QStringLiteral("items_")));
}

} // namespace
