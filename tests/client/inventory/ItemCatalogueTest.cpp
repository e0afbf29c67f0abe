// The item catalogue list against a live service: pages counted with the
// right noun, an export with the item import's columns, and a row that opens
// the item's drawer, whose Stock tab corrects the stock of goods.

#include "sales/OrganizationFixture.h"

#include "inventory/items/ItemCatalogueModel.h"
#include "inventory/items/ItemDetailDrawer.h"
#include "inventory/items/ItemsScreen.h"
#include "inventory/items/StockStatus.h"
#include "kit/table/CellRoles.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/PillStrip.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tamarel;

namespace {

using ItemCatalogueTest = OrganizationTest;

// Returns the first visible widget of that type with the given accessible name. Hidden widgets are
// skipped, so a closed dialog's controls read as nullptr.
template <class Widget> Widget *named(QWidget *within, const QString &name)
{
    for (Widget *widget : within->findChildren<Widget *>()) {
        if (widget->accessibleName() == name && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Returns the first visible label whose text starts with the prefix. It is used where the label
// continues with values the test does not pin.
QLabel *labelStarting(QWidget *within, const QString &start)
{
    for (QLabel *label : within->findChildren<QLabel *>()) {
        if (label->text().startsWith(start) && label->isVisible())
            return label;
    }
    return nullptr;
}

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
    // Waits until loading has finished and both posted items are present.
    ASSERT_TRUE(waitUntil([&] { return !catalogue.loader().loading() && catalogue.loader().items().size() == 2; }));
    EXPECT_EQ(catalogue.headerLine(), QStringLiteral("2 items in catalog · last sync just now"));
    EXPECT_EQ(catalogue.paging().text(), QStringLiteral("Showing 1–2 of 2 items"));
    // The search is case-insensitive and also matches the brand: "ducab" finds the cable through
    // its brand "Ducab". The noun becomes singular for one item.
    catalogue.setSearch(QStringLiteral("ducab"));
    EXPECT_EQ(catalogue.paging().text(), QStringLiteral("Showing 1–1 of 1 item"));
    // showingText counts the matches against the whole catalogue: 1 of 2.
    EXPECT_EQ(catalogue.showingText(), QStringLiteral("Showing 1 of 2 · 1 item"));
    ASSERT_EQ(catalogue.pageRows().size(), 1);

    const QByteArray csv = catalogue.exportCsv();
    // The header comes after a fixed prefix. Every field is quoted and rows end in CRLF, with
    // Brand after the two prices.
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF\"Name\",\"SKU\",\"Unit\",\"Selling Price\",\"Cost Price\",\"Brand\","
                               "\"Manufacturer\",\"UPC\"\r\n"))
        << csv.left(120).toStdString();
    // Manufacturer and UPC are exported as empty quoted fields, so each row has all eight columns.
    EXPECT_TRUE(csv.contains("\"Copper Cable 4mm\",\"CC-4\",\"meter\",\"12.5\",\"9\",\"Ducab\",\"\",\"\"\r\n"))
        << csv.toStdString();
    EXPECT_TRUE(csv.contains("\"Desk Lamp\",\"DL-1\",\"pcs\",\"85\""));
    EXPECT_TRUE(catalogue.exportFileName().startsWith(QStringLiteral("items_")));
}

TEST_F(ItemCatalogueTest, EachKeystrokeShowsWhatTheWholeSearchMatches)
{
    for (const QJsonObject &item :
         {QJsonObject{{"name", "Copper Cable 4mm"}, {"item_code", "CC-4"}, {"quantity", "40"}},
          QJsonObject{{"name", "Cable Tray"}, {"item_code", "CT-9"}, {"brand", "Ducab"}},
          QJsonObject{{"name", "Copper Lug"}, {"item_code", "CL-4"}, {"quantity", "3"}},
          QJsonObject{{"name", "Desk Lamp"}, {"item_code", "DL-1"}, {"quantity", "5"}}})
        ASSERT_TRUE(call("POST", "/api/stocks/additem", item).ok());
    inventory::ItemCatalogueModel catalogue(context());
    catalogue.load();
    ASSERT_TRUE(waitUntil([&] { return !catalogue.loader().loading() && catalogue.loader().items().size() == 4; }));
    // Names are sorted before joining, so each check ignores the order of the list.
    const auto shownNames = [&] {
        QStringList names;
        for (const QJsonObject &item : catalogue.shown())
            names << item.value("name").toString();
        names.sort();
        return names.join(", ");
    };

    // Typed one after the other: growing, shrinking, patterns, brand and tab.
    struct Step {
        const char *tab;
        const char *search;
        const char *shown;
    };
    // The steps run in sequence on the same model, and each search replaces the previous one. A
    // trailing space does not narrow, and padding and case are ignored. "c*4" matches both copper
    // items. "du" finds Cable Tray through its brand, and "cl-" matches the code "CL-4". Under
    // "out" only Cable Tray, posted without a quantity, is listed.
    for (const Step &step :
         {Step{"all", "c", "Cable Tray, Copper Cable 4mm, Copper Lug"},
          Step{"all", "co", "Copper Cable 4mm, Copper Lug"}, Step{"all", "cop", "Copper Cable 4mm, Copper Lug"},
          Step{"all", "copper c", "Copper Cable 4mm"}, Step{"all", "copper ", "Copper Cable 4mm, Copper Lug"},
          Step{"all", " COPPER L ", "Copper Lug"}, Step{"all", "c*4", "Copper Cable 4mm, Copper Lug"},
          Step{"all", "c*", "Cable Tray, Copper Cable 4mm, Copper Lug"}, Step{"all", "c*4m", ""},
          Step{"all", "du", "Cable Tray"}, Step{"all", "duc", "Cable Tray"},
          Step{"all", "", "Cable Tray, Copper Cable 4mm, Copper Lug, Desk Lamp"}, Step{"out", "", "Cable Tray"},
          Step{"out", "cop", ""}, Step{"all", "cop", "Copper Cable 4mm, Copper Lug"},
          Step{"all", "cl-", "Copper Lug"}}) {
        // The tab is changed only when a step names a different one.
        if (catalogue.tab() != QLatin1String(step.tab))
            catalogue.setTab(step.tab);
        catalogue.setSearch(step.search);
        EXPECT_EQ(shownNames(), step.shown) << step.tab << " / " << step.search;
    }
}

TEST_F(ItemCatalogueTest, ARowOpensTheItemsDrawerAndEscapeClosesIt)
{
    ASSERT_TRUE(call("POST", "/api/stocks/additem",
                     {{"name", "Copper Cable 4mm"},
                      {"item_code", "CC-4"},
                      {"unit", "meter"},
                      {"brand", "Ducab"},
                      {"quantity", "4"},
                      {"reorder_point", "10"},
                      {"selling_price", "1250"}})
                    .ok());
    inventory::ItemsScreen screen(context());
    screen.resize(1100, 760);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    auto *table = screen.findChild<kit::DataTable *>();
    ASSERT_TRUE(waitUntil([&] { return table->isVisible() && table->model()->rowCount() == 1; }));
    const QAbstractItemModel *rows = table->model();
    EXPECT_EQ(rows->index(0, 0).data().toString(), "Copper Cable 4mm");
    // The first column's subtext joins the item code and the brand with " · ".
    EXPECT_EQ(rows->index(0, 0).data(kit::SubtextRole).toString(), "CC-4 · Ducab");
    // A quantity of 4 against a reorder point of 10 shows as critical with a red badge.
    EXPECT_EQ(rows->index(0, 1).data().toString(), "4 meter · critical");
    EXPECT_EQ(rows->index(0, 1).data(kit::BadgeRole).toString(), "red");
    // A selling price of 1250 is shown as "AED 1,250".
    EXPECT_EQ(rows->index(0, 2).data().toString(), "AED 1,250");
    // The click lands at the centre of the first cell.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    inventory::ItemDetailDrawer *drawer = screen.detail();
    ASSERT_TRUE(drawer->isVisible());
    // A row click opens the drawer and leaves the navigator untouched.
    EXPECT_TRUE(m_navigator.visits.isEmpty()) << "the row opens the drawer, not the form";
    EXPECT_EQ(drawer->title()->text(), QStringLiteral("Copper Cable 4mm"));

    QPushButton *edit = nullptr;
    // The Edit button is found by its accessible name.
    for (QPushButton *button : drawer->findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("Edit"))
            edit = button;
    }
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    // Edit navigates to the edit route, ending with the item's _id.
    EXPECT_EQ(m_navigator.visits,
              QStringList{QStringLiteral("/Items/Items/Edit/") + drawer->item().value(u"_id").toString()});

    table->setFocus();
    // Escape pressed on the screen, with the table focused, closes the drawer.
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_FALSE(drawer->isVisible());
}

TEST_F(ItemCatalogueTest, TheDrawersStockTabCorrectsGoodsAndSaysWhenStockMovedMeanwhile)
{
    // The new item's _id is read from the service's reply for later GET calls.
    const QString valve = call("POST", "/api/stocks/additem",
                               {{"name", "Brass Valve"},
                                {"item_code", "BV-1"},
                                {"unit", "piece"},
                                {"quantity", "10"},
                                {"reorder_point", "10"}})
                              .data()
                              .toObject()
                              .value("_id")
                              .toString();
    ASSERT_FALSE(valve.isEmpty());
    ASSERT_TRUE(call("POST", "/api/stocks/additem", {{"name", "Fitting Service"}, {"type", "service"}}).ok());
    inventory::ItemsScreen screen(context());
    screen.resize(1100, 760);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    auto *table = screen.findChild<kit::DataTable *>();
    ASSERT_TRUE(waitUntil([&] { return table->isVisible() && table->model()->rowCount() == 2; }));
    inventory::ItemDetailDrawer *drawer = screen.detail();
    // Clicks every row whose first column equals the name. It then reports whether the drawer is
    // open with that title.
    const auto openRow = [&](const QString &name) {
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex index = table->model()->index(row, 0);
            if (index.data().toString() == name)
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        }
        return drawer->isVisible() && drawer->title()->text() == name;
    };

    ASSERT_TRUE(openRow("Fitting Service"));
    // For a service, pill 1 (the Stock tab) is hidden and there is no Stock in button.
    EXPECT_FALSE(drawer->tabs()->pill(1)->isVisible()) << "a service has no stock to correct";
    EXPECT_EQ(named<QPushButton>(drawer, "Stock in"), nullptr);

    ASSERT_TRUE(openRow("Brass Valve"));
    // A quantity of 10 at a reorder point of 10 counts as low stock.
    EXPECT_NE(labelStarting(drawer, "Low stock"), nullptr);
    ASSERT_TRUE(drawer->tabs()->pill(1)->isVisible());
    QTest::mouseClick(drawer->tabs()->pill(1), Qt::LeftButton);
    // The Stock tab loads asynchronously. The trailing space keeps "On hand 10 " from matching a
    // longer figure such as 100.
    ASSERT_TRUE(waitUntil([&] { return labelStarting(drawer, "On hand 10 ") != nullptr; }));

    // Opens the Stock in dialog, types the quantity and presses Save. It returns false if a
    // control is missing, so the ASSERT stops the test.
    const auto correctTo = [&](const QString &quantity) {
        QPushButton *stockIn = named<QPushButton>(drawer, "Stock in");
        EXPECT_NE(stockIn, nullptr);
        if (!stockIn)
            return false;
        QTest::mouseClick(stockIn, Qt::LeftButton);
        // The dialog's fields are looked up under the screen, not the drawer.
        auto *input = named<QLineEdit>(&screen, "New Quantity");
        EXPECT_NE(input, nullptr);
        if (!input)
            return false;
        QTest::keyClicks(input, quantity);
        QTest::mouseClick(named<QPushButton>(&screen, "Save"), Qt::LeftButton);
        return true;
    };
    ASSERT_TRUE(correctTo("14"));
    // Correcting to 14 lifts the item above its reorder point of 10, and the badge turns Healthy.
    EXPECT_TRUE(waitUntil([&] { return labelStarting(drawer, "On hand 14 ") != nullptr; }));
    EXPECT_EQ(named<QLineEdit>(&screen, "New Quantity"), nullptr) << "the dialog closed";
    EXPECT_NE(labelStarting(drawer, "Healthy"), nullptr) << "the badge follows the stored figure, not the opened one";
    // The service's stored quantity is now 14.
    EXPECT_EQ(inventory::decimalOf(call("GET", "/api/stocks/" + valve).data().toObject().value("quantity")), 14);

    // Someone else takes four out while the drawer still shows 14.
    ASSERT_TRUE(call("POST", "/api/inventory/adjustments",
                     {{"itemId", valve}, {"type", "decrease"}, {"quantity", "4"}, {"reason", "other"}})
                    .ok());
    // The drawer still shows 14, but the service now holds 10, so this correction is refused.
    ASSERT_TRUE(correctTo("20"));
    // The refusal appears inside the dialog and states the current figure of 10.
    EXPECT_TRUE(waitUntil([&] { return labelStarting(&screen, "Stock moved meanwhile: 10 on hand now.") != nullptr; }))
        << "the refusal is shown in the dialog";
    EXPECT_NE(named<QLineEdit>(&screen, "New Quantity"), nullptr) << "the dialog stays open";
    // The refused correction left the stored quantity at 10.
    EXPECT_EQ(inventory::decimalOf(call("GET", "/api/stocks/" + valve).data().toObject().value("quantity")), 10);
}

} // namespace
