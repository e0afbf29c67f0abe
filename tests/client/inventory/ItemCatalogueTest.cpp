// The item catalogue list against a live service: pages counted with the
// right noun, an export with the item import's columns, and a row that opens
// the item's drawer.

#include "sales/OrganizationFixture.h"

#include "inventory/items/ItemCatalogueModel.h"
#include "inventory/items/ItemDetailDrawer.h"
#include "inventory/items/ItemsScreen.h"
#include "kit/table/DataTable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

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

TEST_F(ItemCatalogueTest, ARowOpensTheItemsDrawerAndEscapeClosesIt)
{
    ASSERT_TRUE(call("POST", "/api/stocks/additem",
                     {{"name", "Copper Cable 4mm"},
                      {"item_code", "CC-4"},
                      {"unit", "meter"},
                      {"brand", "Ducab"},
                      {"quantity", "4"},
                      {"reorder_point", "10"}})
                    .ok());
    inventory::ItemsScreen screen(context());
    screen.resize(1100, 760);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    auto *table = screen.findChild<kit::DataTable *>();
    ASSERT_TRUE(waitUntil([&] { return table->isVisible() && table->model()->rowCount() == 1; }));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    inventory::ItemDetailDrawer *drawer = screen.detail();
    ASSERT_TRUE(drawer->isVisible());
    EXPECT_TRUE(m_navigator.visits.isEmpty()) << "the row opens the drawer, not the form";
    EXPECT_EQ(drawer->title()->text(), QStringLiteral("Copper Cable 4mm"));

    QPushButton *edit = nullptr;
    for (QPushButton *button : drawer->findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("Edit"))
            edit = button;
    }
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(m_navigator.visits,
              QStringList{QStringLiteral("/Items/Items/Edit/") + drawer->item().value(u"_id").toString()});

    table->setFocus();
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_FALSE(drawer->isVisible());
}

} // namespace
