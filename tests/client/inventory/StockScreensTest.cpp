// The stock screens' models against a live service: adjustments and transfers,
// the quick correction refused when stock moved meanwhile, refusals the user
// must read (a warehouse that holds stock, a group with sub-groups or a loop),
// reorder alerts, the summary's side panel, a price list with an override and
// a stored list edited.

#include "sales/OrganizationFixture.h"

#include "inventory/groups/ItemGroupsModel.h"
#include "inventory/items/StockStatus.h"
#include "inventory/pricelists/PriceListDraft.h"
#include "inventory/pricelists/PriceListFormPage.h"
#include "inventory/pricelists/PriceListsModel.h"
#include "inventory/stock/AdjustStockModel.h"
#include "inventory/stock/AdjustmentDraft.h"
#include "inventory/stock/AdjustmentsModel.h"
#include "inventory/stock/ReorderAlertsModel.h"
#include "inventory/stock/StockItemPanel.h"
#include "inventory/stock/StockItemPanelModel.h"
#include "inventory/stock/StockSummaryModel.h"
#include "inventory/stock/StockSummaryScreen.h"
#include "inventory/stock/WarehousesModel.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/PillStrip.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace tamarel;
using namespace tamarel::inventory;

namespace {

class StockScreensTest : public OrganizationTest {
protected:
    // Creates a goods item through the service and returns its `_id`. The item code is "SKU-" plus
    // the name, which later tests match on, such as "SKU-Cable" in the item line and "sku-desk" in
    // the search. `fields` is taken by value, so the caller's object is not changed. If the call
    // fails, the failure is recorded with the reply body and an empty id is returned.
    QString newItem(const QString &name, QJsonObject fields)
    {
        // These keys are inserted after the caller's fields, so they replace any name, item_code,
        // unit or type the caller passed.
        fields.insert("name", name);
        fields.insert("item_code", "SKU-" + name);
        fields.insert("unit", "piece");
        fields.insert("type", "goods");
        const auto reply = call("POST", "/api/stocks/additem", fields);
        EXPECT_TRUE(reply.ok()) << QJsonDocument(reply.body).toJson().toStdString();
        return reply.data().toObject().value("_id").toString();
    }
    // Creates a warehouse with only a name and returns its `_id`; it is empty when the call
    // failed.
    QString newWarehouse(const QString &name)
    {
        const auto reply = call("POST", "/api/warehouses", {{"name", name}});
        EXPECT_TRUE(reply.ok()) << QJsonDocument(reply.body).toJson().toStdString();
        return reply.data().toObject().value("_id").toString();
    }
    // Starts a load and blocks until the list model leaves Loading, then requires Ready. A failed
    // ASSERT here only returns from this helper, so the calling test goes on with a model that did
    // not load.
    template <class Model> void loaded(Model &model)
    {
        model.load();
        // An Error state also ends the wait; the next assertion is what tells Error apart from
        // Ready.
        ASSERT_TRUE(waitUntil([&] { return model.state() != RecordListModel::State::Loading; }));
        ASSERT_EQ(model.state(), RecordListModel::State::Ready);
    }
    // Loads the summary fresh on each call, so figures reflect every adjustment made before it,
    // then returns that item's row.
    QJsonObject summaryOf(StockSummaryModel &summary, const QString &itemId)
    {
        loaded(summary);
        return summary.record(itemId);
    }
    // Returns true once the draft has stopped saving within the wait. It does not say whether the
    // service accepted the save; callers read the toast for that.
    bool saveDone(AdjustmentDraft &draft)
    {
        draft.save();
        return waitUntil([&] { return !draft.saving(); });
    }
};

// Walks one item through increase, decrease and transfer. Stock goes 10 → 15 → 12, then 4 moves to
// Annex, leaving Main at 8. A decrease of 50 is then refused, so the totals stay at 12.
TEST_F(StockScreensTest, AdjustmentsAddRemoveAndTransferBetweenWarehouses)
{
    const QString cable = newItem("Cable", {{"quantity", "10"}, {"cost_price", "5"}});
    const QString annex = newWarehouse("Annex");
    AdjustmentDraft draft(context());
    draft.start();
    // Two warehouses means the default one plus Annex. The suggestions for "cab" show that the
    // item list has arrived, since chooseItem needs it.
    ASSERT_TRUE(waitUntil([&] { return draft.warehouses().size() == 2 && !draft.suggestions("cab").isEmpty(); }));
    const QString main = draft.warehouseId();
    ASSERT_FALSE(main.isEmpty()) << "the default warehouse is chosen";
    ASSERT_NE(main, annex);

    // Saving before an item is chosen is refused locally with a toast; no request is awaited.
    draft.save();
    EXPECT_EQ(lastToast(), "Select an item");
    draft.chooseItem(cable);
    EXPECT_EQ(draft.itemLine(), "SKU-Cable · Current: 10 piece");
    // Empty, zero, negative and non-numeric quantities each give the same toast. Save is called
    // directly after each, so these checks happen before anything is sent.
    for (const char *wrong : {"", "0", "-2", "abc"}) {
        draft.setQuantity(wrong);
        draft.save();
        EXPECT_EQ(lastToast(), "Enter a valid quantity") << wrong;
    }

    draft.setQuantity("5");
    // For an increase, the preview adds 5 to the current 10 and shows the result with two decimals
    // and the item's unit.
    EXPECT_EQ(draft.preview(), "10 → 15.00 piece");
    ASSERT_TRUE(saveDone(draft));
    EXPECT_EQ(lastToast(), "Adjustment saved");

    // start() resets the draft for a new adjustment. The item list has to be reloaded before the
    // item can be chosen again.
    draft.start();
    ASSERT_TRUE(waitUntil([&] { return !draft.suggestions("cab").isEmpty(); }));
    draft.chooseItem(cable);
    draft.setType("decrease");
    draft.setReason("damaged");
    draft.setQuantity("3");
    ASSERT_TRUE(saveDone(draft));
    EXPECT_EQ(lastToast(), "Adjustment saved");

    draft.start();
    // A transfer needs a source warehouse, so the wait also covers the default warehouse being
    // chosen again after start().
    ASSERT_TRUE(waitUntil([&] { return !draft.suggestions("cab").isEmpty() && !draft.warehouseId().isEmpty(); }));
    draft.chooseItem(cable);
    draft.setType("transfer");
    // Switching the type to transfer sets the reason to "transfer" with no call to setReason.
    EXPECT_EQ(draft.reason(), "transfer");
    draft.setQuantity("4");
    draft.save();
    // The destination check runs locally after the quantity is accepted, so the toast names the
    // missing warehouse.
    EXPECT_EQ(lastToast(), "Choose the warehouse to transfer to") << "no destination yet";
    draft.setToWarehouseId(annex);
    // The preview takes 4 from the source: after +5 and -3 the stock is 12, so 12 − 4 = 8.
    EXPECT_EQ(draft.preview(), "12 → 8.00 piece") << "the warehouse it leaves";
    ASSERT_TRUE(saveDone(draft));
    EXPECT_EQ(lastToast(), "Adjustment saved");

    draft.start();
    ASSERT_TRUE(waitUntil([&] { return !draft.suggestions("cab").isEmpty(); }));
    draft.chooseItem(cable);
    draft.setType("decrease");
    draft.setQuantity("50");
    // The preview does no bounds check: 12 − 50 = −38.00. Only the service refuses it.
    EXPECT_EQ(draft.preview(), "12 → -38.00 piece") << "the preview shows it; the service decides";
    ASSERT_TRUE(saveDone(draft));
    // Any toast other than the success text or the generic failure text counts. This requires that
    // the service's own message reaches the toast.
    EXPECT_NE(lastToast(), "Adjustment saved") << "stock never goes below zero by default";
    EXPECT_NE(lastToast(), "Failed to save adjustment") << "the service's reason is shown";

    StockSummaryModel summary(context());
    const QJsonObject line = summaryOf(summary, cable);
    // Total stock is 12 because the transfer moves units between warehouses without changing the
    // total, and the −50 was never stored.
    EXPECT_EQ(decimalOf(line.value("quantity")), 12);
    EXPECT_EQ(decimalOf(line.value("available")), 12);
    // Main holds 10 + 5 − 3 − 4 = 8 and Annex holds the 4 transferred. The default warehouse is
    // listed first with a "(default)" suffix.
    EXPECT_EQ(summary.warehouseText(line), "Main Warehouse (default): 8 · Annex: 4");

    AdjustmentsModel adjustments(context());
    loaded(adjustments);
    // Three stored adjustments: the increase, the decrease and the transfer. The refused decrease
    // is not among them.
    EXPECT_EQ(adjustments.total(), 3);
    adjustments.setType("increase");
    // Changing the type filter reloads the list, so the test waits for Ready again before reading
    // records.
    ASSERT_TRUE(waitUntil([&] { return adjustments.state() == RecordListModel::State::Ready; }));
    ASSERT_EQ(adjustments.records().size(), 1);
    EXPECT_EQ(signedQuantity(adjustments.records().first()), "+5");
}

// A one-item correction dialog that keeps the figure it opened with. A save based on a figure that
// moved meanwhile is refused, and the dialog adopts the new figure so a second save goes through.
TEST_F(StockScreensTest, QuickCorrectionFromAFigureThatMovedIsRefusedAndShowsTheNewFigure)
{
    // The item's record is fetched directly, so the dialog opens with the stored figure of 10.
    const QString valve = newItem("Valve", {{"quantity", "10"}, {"cost_price", "3"}});
    const QJsonObject item = call("GET", "/api/stocks/" + valve).data().toObject();
    // This model is built on the service itself, not on the shared context the other models use.
    AdjustStockModel adjust(m_service);
    // −1 means "finished not emitted"; any saved quantity is 0 or more.
    double finished = -1;
    QObject::connect(&adjust, &AdjustStockModel::finished, [&](double quantity) { finished = quantity; });
    adjust.open(item);
    EXPECT_EQ(adjust.heading(), "Valve · Current: 10");

    struct Case {
        const char *input;
        bool saves;
        const char *change;
    };
    // The change text is the difference from the current 10. Input 13 gives +3 added and 7.5 gives
    // 2.5 removed. Input 10 can be saved but shows no change text, and empty, negative or
    // non-numeric input cannot be saved.
    for (const Case &c : {Case{"", false, ""}, Case{"-1", false, ""}, Case{"x", false, ""}, Case{"10", true, ""},
                          Case{"13", true, "+3 units will be added"}, Case{"7.5", true, "2.5 units will be removed"}}) {
        adjust.setInput(c.input);
        EXPECT_EQ(adjust.canSave(), c.saves) << c.input;
        EXPECT_EQ(adjust.changeText(), c.change) << c.input;
    }
    // Saving the figure already on hand emits finished at once and never enters the saving state.
    adjust.setInput("10");
    adjust.save();
    EXPECT_EQ(finished, 10) << "the same figure closes without a call";
    EXPECT_FALSE(adjust.saving());

    // Someone else sells two meanwhile.
    ASSERT_TRUE(call("POST", "/api/inventory/adjustments",
                     {{"itemId", valve}, {"type", "decrease"}, {"quantity", "2"}, {"reason", "other"}})
                    .ok());
    // The reset lets the wait below tell a refused save apart from one that emitted finished.
    finished = -1;
    adjust.setInput("15");
    adjust.save();
    // The refusal is detected when current() switches to the service's 8. That is 10 less the 2
    // sold by the other call.
    ASSERT_TRUE(waitUntil([&] { return !adjust.saving() && adjust.current() == 8; }));
    EXPECT_EQ(finished, -1) << "nothing was stored";
    EXPECT_EQ(adjust.problem(), "Stock moved meanwhile: 8 on hand now. Check the new quantity and save again.");
    EXPECT_EQ(adjust.heading(), "Valve · Current: 8");
    // With current now 8, the same input of 15 gives 15 − 8 = 7 to add.
    EXPECT_EQ(adjust.changeText(), "+7 units will be added") << "worked out again from the new figure";

    // The second save is based on 8, which matches the service, so it is stored and the problem
    // text is cleared.
    adjust.save();
    ASSERT_TRUE(waitUntil([&] { return finished >= 0; }));
    EXPECT_EQ(finished, 15);
    EXPECT_TRUE(adjust.problem().isEmpty());
    // Reading the item back confirms that 15 was stored, not 10 + 5 or 8 + 15.
    EXPECT_EQ(decimalOf(call("GET", "/api/stocks/" + valve).data().toObject().value("quantity")), 15);
}

// A warehouse that holds stock cannot be deleted, and the user sees the service's reason. An empty
// warehouse is deleted. Save rejects a blank name and a non-numeric capacity without a request,
// and a warehouse saved as default becomes the only default.
TEST_F(StockScreensTest, AWarehouseHoldingStockIsNotDeletedAndTheUserReadsWhy)
{
    // The new item's 3 Pumps go into the default warehouse, which is what blocks its deletion
    // below.
    newItem("Pump", {{"quantity", "3"}, {"cost_price", "40"}});
    const QString spare = newWarehouse("Spare Room");
    WarehousesModel warehouses(context());
    loaded(warehouses);
    ASSERT_EQ(warehouses.records().size(), 2);
    EXPECT_EQ(warehouses.defaultName(), "Main Warehouse");
    // The order of the two records is not relied on: the default warehouse is whichever one has
    // isDefault set.
    const QString main = warehouses.records().first().value("isDefault").toBool()
                             ? warehouses.records().first().value("_id").toString()
                             : warehouses.records().last().value("_id").toString();

    bool deleted = false;
    QObject::connect(&warehouses, &WarehousesModel::deleted, [&] { deleted = true; });
    warehouses.deleteWarehouse(main);
    // deleting(id) tracks each warehouse on its own, so the wait ends when this one request is
    // done, whatever its outcome.
    ASSERT_TRUE(waitUntil([&] { return !warehouses.deleting(main); }));
    EXPECT_FALSE(deleted);
    EXPECT_NE(lastToast(), "Failed to delete") << "the service's reason, not a bare failure";
    EXPECT_NE(lastToast(), "Warehouse deleted");

    warehouses.deleteWarehouse(spare);
    ASSERT_TRUE(waitUntil([&] { return deleted; }));
    EXPECT_EQ(lastToast(), "Warehouse deleted");

    // A name of only spaces counts as missing, so the name is trimmed before the check.
    warehouses.save({}, QJsonObject{{"name", "  "}});
    EXPECT_EQ(lastToast(), "Warehouse name is required");
    // A capacity that does not parse as a number is refused before sending. saving() staying false
    // confirms that no request started.
    warehouses.save({}, QJsonObject{{"name", "Yard"}, {"capacity", "lots"}});
    EXPECT_EQ(lastToast(), "Capacity must be a number");
    EXPECT_FALSE(warehouses.saving());
    warehouses.save({}, QJsonObject{{"name", "Yard"}, {"capacity", "1200.5"}, {"isDefault", true}});
    ASSERT_TRUE(waitUntil([&] { return lastToast() == "Warehouse created"; }));
    // Marking Yard as default moves the default name from Main Warehouse to Yard. The model
    // reloads after the create, so the test waits rather than checks at once.
    ASSERT_TRUE(waitUntil([&] { return warehouses.defaultName() == "Yard"; })) << "one default";
}

// Groups build a tree through parentId. The flat list puts each sub-group right after its parent,
// indented by depth. A search flattens matches to the top level. The service refuses a parent
// change that would make a loop, and a delete of a group that has sub-groups.
TEST_F(StockScreensTest, GroupsFormATreeWithoutLoopsAndAGroupWithSubGroupsStays)
{
    ItemGroupsModel groups(context());
    loaded(groups);
    groups.save({}, QJsonObject{{"name", "Electrical"}, {"prefix", "EL"}});
    ASSERT_TRUE(waitUntil([&] { return groups.records().size() == 1; }));
    const QString electrical = groups.records().first().value("_id").toString();
    groups.save({}, QJsonObject{{"name", "Cables"}, {"parentId", electrical}});
    ASSERT_TRUE(waitUntil([&] { return groups.records().size() == 2; }));
    QString cables;
    // Finds the Cables id by name, since the order of records is not fixed.
    for (const QJsonObject &group : groups.records()) {
        if (group.value("name").toString() == "Cables")
            cables = group.value("_id").toString();
    }
    groups.save({}, QJsonObject{{"name", "Lighting"}});
    ASSERT_TRUE(waitUntil([&] { return groups.records().size() == 3; }));

    QStringList tree;
    // Each row is indented two spaces per depth level, so a depth-1 group such as Cables shows as
    // "  Cables".
    for (const QJsonObject &row : groups.filtered())
        tree << QString(row.value("depth").toInt() * 2, ' ') + row.value("name").toString();
    ASSERT_EQ(tree.size(), 3) << tree.join('|').toStdString();
    EXPECT_TRUE(tree.contains("Lighting"));
    EXPECT_EQ(tree.indexOf("  Cables"), tree.indexOf("Electrical") + 1) << "sub-groups follow their parent";
    // Electrical and Lighting have no parent, so there are 2 roots.
    EXPECT_EQ(groups.rootCount(), 2);
    EXPECT_EQ(groups.subGroupCount(electrical), 1);
    // Electrical cannot be its own parent, and Cables is not a root, so only Lighting is offered.
    EXPECT_EQ(groups.parentChoices(electrical).size(), 1) << "roots other than itself";
    groups.setSearch("cab");
    ASSERT_EQ(groups.filtered().size(), 1);
    // Cables has depth 1 in the tree, but as a search hit it is shown at depth 0.
    EXPECT_EQ(groups.filtered().first().value("depth").toInt(), 0) << "a match shows at the top level";
    groups.setSearch({});

    // Making Electrical a child of its own child Cables would close a loop. The record is edited
    // as loaded, so only parentId changes.
    QJsonObject loop = groups.record(electrical);
    loop.insert("parentId", cables);
    groups.save(electrical, loop);
    ASSERT_TRUE(waitUntil([&] { return !groups.saving(); }));
    EXPECT_NE(lastToast(), "Group updated");
    EXPECT_NE(lastToast(), "Failed to save group") << "the service says why";

    bool deleted = false;
    QObject::connect(&groups, &ItemGroupsModel::deleted, [&] { deleted = true; });
    // Electrical still has Cables under it, so the service keeps it. Cables has no sub-groups and
    // is deleted.
    groups.deleteGroup(electrical);
    ASSERT_TRUE(waitUntil([&] { return !groups.deleting(electrical); }));
    EXPECT_FALSE(deleted);
    EXPECT_NE(lastToast(), "Failed to delete group") << "the service says why";
    groups.deleteGroup(cables);
    ASSERT_TRUE(waitUntil([&] { return deleted; }));
    EXPECT_EQ(lastToast(), "Group deleted");
}

// Reorder alerts list only items with a reorder point whose quantity is at or below it. Items at
// zero count as "out" and the rest as "low_stock". The summary also counts items that have no
// reorder point.
TEST_F(StockScreensTest, ReorderAlertsListWhatIsAtOrBelowItsPointAndOrderAtLeastOne)
{
    // The quantity equals the reorder point of 10, so the item is listed with a shortfall of 0.
    const QString level = newItem("Level", {{"quantity", "10"}, {"reorder_point", "10"}, {"cost_price", "2.5"}});
    const QString empty = newItem("Empty", {{"quantity", "0"}, {"reorder_point", "4"}, {"cost_price", "1"}});
    // Zero stock but no reorder point, so it is counted as out in the summary and never listed as
    // an alert.
    newItem("Unwatched", {{"quantity", "0"}});
    newItem("Plenty", {{"quantity", "30"}, {"reorder_point", "10"}});

    ReorderAlertsModel alerts(context());
    loaded(alerts);
    ASSERT_EQ(alerts.records().size(), 2) << "an item without a reorder point is never low";
    EXPECT_EQ(alerts.countOf("out"), 1);
    EXPECT_EQ(alerts.countOf("low_stock"), 1);
    // The expected 4 agrees with Empty being 4 below its point at a cost of 1, with Level adding
    // nothing at a shortfall of 0.
    EXPECT_DOUBLE_EQ(alerts.refillCost(), 4);
    EXPECT_EQ(decimalOf(alerts.record(level).value("shortfall")), 0);

    // Ordering from an alert only navigates to the new purchase order form; nothing is checked
    // against the service.
    alerts.createPurchaseOrder(alerts.record(level));
    EXPECT_EQ(m_navigator.visits.last(), "/Purchase/Purchaseorders/Newpurchaseorders");
    alerts.setFilter("out");
    ASSERT_EQ(alerts.filtered().size(), 1);
    EXPECT_EQ(alerts.filtered().first().value("_id").toString(), empty);
    alerts.setSearch("nothing like it");
    // The empty text is checked while alerts exist but the filter and search hide them all.
    EXPECT_EQ(alerts.emptyText(), "No items need reordering. ") << "alerts exist, the filter hides them";

    StockSummaryModel summary(context());
    loaded(summary);
    // Out covers Empty and Unwatched, low covers Level, and in stock covers Plenty.
    EXPECT_EQ(summary.countOf("out"), 2);
    EXPECT_EQ(summary.countOf("low_stock"), 1);
    EXPECT_EQ(summary.countOf("in_stock"), 1);
    // Level's 10 × 2.5 = 25. Empty has zero stock, and Plenty and Unwatched have no cost price, so
    // they add 0.
    EXPECT_DOUBLE_EQ(summary.totalValue(), 25 + 0);
}

// The side panel of the summary. Its static helpers are checked first. Then a live item: its
// figures, warehouses and lazily loaded history, which follow a reload, and a bare item that
// starts with empty history.
TEST_F(StockScreensTest, TheSummaryPanelShowsFiguresWarehousesAndHistoryLoadedOnce)
{
    const struct {
        double quantity, reorderPoint;
        int percent;
    } bars[]{{10, 10, 50}, {30, 10, 100}, {1, 8, 6}, {5, 0, 60}, {0, 0, 0}, {0, 5, 0}, {-2, 5, 0}, {-2, 0, 0}};
    for (const auto &bar : bars)
        EXPECT_EQ(StockItemPanelModel::barPercent(bar.quantity, bar.reorderPoint), bar.percent)
            << bar.quantity << " / " << bar.reorderPoint;

    const struct {
        QJsonObject adjustment;
        StockHistoryLine line;
    } lines[]{
        {{{"reason", "return"},
          {"type", "increase"},
          {"quantity", 2.5},
          {"reference", "CN-7"},
          {"adjustedAt", "2026-03-05"},
          {"previousQty", 4},
          {"newQty", 6.5}},
         {"Sales Return", "+2.5", "CN-7", "05 Mar 2026", "4 → 6.5 kg"}},
        {{{"reason", "shrinkage"}, {"type", "decrease"}, {"quantity", "3"}, {"createdAt", "2026-03-06T08:00:00Z"}},
         {"shrinkage", "-3", "—", "06 Mar 2026", ""}},
        {{{"type", "transfer"}, {"quantity", 1}, {"previousQty", 1}}, {"—", "-1", "—", "", ""}},
    };
    for (const auto &c : lines) {
        const StockHistoryLine line = StockItemPanelModel::historyLine(c.adjustment, "kg");
        EXPECT_EQ(line.reason, c.line.reason);
        EXPECT_EQ(line.quantity, c.line.quantity);
        EXPECT_EQ(line.reference, c.line.reference);
        EXPECT_EQ(line.date, c.line.date);
        EXPECT_EQ(line.change, c.line.change) << line.reason.toStdString();
    }

    const QString drill =
        newItem("Drill", {{"quantity", "4"}, {"reorder_point", "5"}, {"cost_price", "12.5"}, {"selling_price", "30"}});
    const QString bare = newItem("Bare", {});
    // Adds 6 to the Drill's opening 4, giving a stored quantity of 10 and one history entry with
    // reference CNT-3.
    ASSERT_TRUE(
        call("POST", "/api/inventory/adjustments",
             {{"itemId", drill}, {"type", "increase"}, {"quantity", "6"}, {"reason", "found"}, {"reference", "CNT-3"}})
            .ok());
    StockSummaryModel summary(context());
    loaded(summary);
    // Warehouse names arrive separately from the records; the panel needs them to label stock per
    // warehouse.
    ASSERT_TRUE(waitUntil([&] { return !summary.warehouseNames().isEmpty(); }));

    StockItemPanelModel panel(context());
    panel.setWarehouseNames(summary.warehouseNames());
    panel.open(summary.record(drill));
    EXPECT_EQ(panel.classKey(), "in_stock");
    EXPECT_EQ(panel.quantityLine(), "10 piece");
    // 10 on hand against a reorder point of 5 is at or above twice the point, so the bar is full.
    EXPECT_EQ(panel.barPercent(), 100);
    // The selling price is filled in after open() by a later fetch, so the test waits until the
    // last detail is no longer "—".
    ASSERT_TRUE(waitUntil([&] { return panel.details().last().second != "—"; })) << "the selling price arrives";
    const QList<std::pair<QString, QString>> expected{
        {"Item Code", "SKU-Drill"},
        {"Category", "—"},
        {"Unit", "piece"},
        {"Qty on Hand", "10 piece"},
        {"Reorder Point", "5"},
        {"Item Value", "AED 12.50"},
        {"Stock Value", "AED 125.00"},
        {"Selling Price", "AED 30.00"},
    };
    EXPECT_EQ(panel.details(), expected);
    ASSERT_EQ(panel.warehouses().size(), 1);
    EXPECT_EQ(panel.warehouses().first(), std::make_pair(QString("Main Warehouse (default)"), QString("10 piece")));
    // History is loaded only when showHistory() is called, not by open().
    EXPECT_EQ(panel.historyState(), StockItemPanelModel::History::NotLoaded) << "loaded when the tab opens";

    panel.showHistory();
    ASSERT_TRUE(waitUntil([&] { return panel.historyState() == StockItemPanelModel::History::Loaded; }));
    // The item's opening quantity set at creation is not an adjustment, so only the +6 appears.
    ASSERT_EQ(panel.history().size(), 1) << "the opening stock is no adjustment";
    EXPECT_EQ(panel.history().first().reason, "Found");
    EXPECT_EQ(panel.history().first().quantity, "+6");
    EXPECT_EQ(panel.history().first().reference, "CNT-3");
    EXPECT_EQ(panel.history().first().change, "4 → 10 piece");

    // Stock moves meanwhile: the summary reloads and the open panel follows, history too.
    ASSERT_TRUE(call("POST", "/api/inventory/adjustments",
                     {{"itemId", drill}, {"type", "decrease"}, {"quantity", "7"}, {"reason", "damaged"}})
                    .ok());
    loaded(summary);
    // update() keeps the panel on the same item with new figures. 10 − 7 = 3 is below the point of
    // 5, so the item is low, and 3 of 2 × 5 gives a bar of 30.
    panel.update(summary.record(drill));
    EXPECT_EQ(panel.classKey(), "low_stock");
    EXPECT_EQ(panel.barPercent(), 30);
    // Because history was already shown, update() fetches it again, so the damaged entry joins the
    // found one.
    ASSERT_TRUE(waitUntil([&] { return panel.history().size() == 2; }));

    // open() with another item resets history to NotLoaded. The Bare item has no stock, no cost
    // and no warehouse rows.
    panel.open(summary.record(bare));
    EXPECT_EQ(panel.classKey(), "out");
    EXPECT_EQ(panel.barPercent(), 0);
    EXPECT_TRUE(panel.warehouses().isEmpty());
    // Index 5 is "Item Value", which is "—" when the item has no cost price.
    EXPECT_EQ(panel.details()[5].second, "—") << "no cost";
    EXPECT_EQ(panel.historyState(), StockItemPanelModel::History::NotLoaded) << "another item starts afresh";
    panel.showHistory();
    ASSERT_TRUE(waitUntil([&] { return panel.historyState() == StockItemPanelModel::History::Loaded; }));
    EXPECT_TRUE(panel.history().isEmpty());
}

// Drives the real screen. A click on a row opens its side panel with history not yet loaded, the
// second tab loads it, and Escape closes the panel.
TEST_F(StockScreensTest, ASummaryRowOpensItsPanelAndEscapeClosesIt)
{
    newItem("Sander", {{"quantity", "3"}, {"reorder_point", "4"}, {"cost_price", "80"}});
    StockSummaryScreen screen(context());
    screen.resize(1200, 760);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    auto *table = screen.findChild<kit::DataTable *>();
    ASSERT_TRUE(waitUntil([&] { return table->isVisible() && table->model()->rowCount() == 1; }));
    StockItemPanel *panel = screen.panel();
    EXPECT_FALSE(panel->isVisible());
    // Clicks the centre of the first row's second column; the panel opens on that click alone.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 1)).center());
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->title()->text(), "Sander");
    EXPECT_EQ(panel->model()->historyState(), StockItemPanelModel::History::NotLoaded);
    // Pill 1 is the history tab; clicking it triggers the same lazy load as showHistory().
    QTest::mouseClick(panel->tabs()->pill(1), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel->model()->historyState() == StockItemPanelModel::History::Loaded; }));
    // Sander has no adjustments, so the loaded history shows its empty message.
    EXPECT_TRUE(waitUntil([&] {
        for (QLabel *label : panel->findChildren<QLabel *>()) {
            if (label->text() == "No history yet" && label->isVisible())
                return true;
        }
        return false;
    }));

    // Escape is sent to the screen while the table has focus, so the panel closes even when focus
    // is outside it.
    table->setFocus();
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
}

// A price list in hundredths of the currency. Its markup or markdown prices each item, an added
// item keeps the price it was added at, and the saved list returns to the list page after a delay.
TEST_F(StockScreensTest, PriceListWithAMarkupAndAnOverride)
{
    const struct {
        qint64 base;
        bool percentage;
        const char *adjustment;
        qint64 price;
    } cases[]{{1999, true, "10", 2199}, {1999, false, "-5", 1499}, {1999, true, "0", 1999},
              {1000, true, "-150", 0},  {1999, true, "abc", 1999}, {333, true, "12.5", 375}};
    for (const auto &c : cases)
        EXPECT_EQ(PriceListDraft::adjustedPrice(c.base, c.percentage, c.adjustment), c.price) << c.adjustment;

    const QString lamp = newItem("Lamp", {{"selling_price", "19.99"}});
    // The draft is given the test clock's scheduler, so the delayed return to the list runs only
    // when the test advances time.
    PriceListDraft draft(context(), m_time.schedule());
    int edits = 0;
    QObject::connect(&draft, &PriceListDraft::edited, [&] { ++edits; });
    draft.open();
    ASSERT_TRUE(waitUntil([&] { return !draft.suggestions("lam").isEmpty(); }));
    draft.save();
    EXPECT_EQ(lastToast(), "Price list name is required");
    draft.setValue("name", "Wholesale");
    draft.setValue("adjustment", "10");
    EXPECT_EQ(draft.adjustmentSentence(), "↑ Items in this list will be priced 10% above their base price.");
    draft.addItem(lamp);
    // Adding the same item twice keeps one override.
    draft.addItem(lamp);
    ASSERT_EQ(draft.overrides().size(), 1) << "the same item twice is one override";
    // The override is priced when it is added: 19.99 + 10% gives 2199.
    EXPECT_EQ(draft.overrides().first().price, 2199);
    // Changing the adjustment afterwards does not reprice overrides already in the list.
    draft.setValue("adjustment", "-20");
    EXPECT_EQ(draft.overrides().first().price, 2199) << "later adjustments leave it";
    // Index 0 is the Lamp override; the typed 18.5 is what the service must store.
    draft.setOverridePrice(0, "18.5");
    draft.setDefault(true);
    EXPECT_GT(edits, 0);
    draft.save();
    ASSERT_TRUE(waitUntil([&] { return !draft.saving(); }));
    EXPECT_EQ(lastToast(), "Price list created!");
    // Navigation happens only after kReturnDelayMs has passed on the test clock.
    m_time.advance(PriceListDraft::kReturnDelayMs);
    EXPECT_EQ(m_navigator.visits.last(), "/Items/price-lists");

    PriceListsModel lists(context());
    loaded(lists);
    ASSERT_EQ(lists.records().size(), 1);
    const QJsonObject list = lists.records().first();
    EXPECT_EQ(lists.defaultName(), "Wholesale");
    // The list's adjustment text shows the last value set, −20, as a percentage.
    EXPECT_EQ(PriceListsModel::adjustmentText(list), "-20%");
    const QJsonObject prices =
        call("GET", "/api/price-lists/" + list.value("_id").toString() + "/prices").data().toObject();
    bool found = false;
    for (const QJsonValue &entry : prices.value("prices").toArray()) {
        if (entry.toObject().value("itemId").toString() == lamp) {
            found = true;
            // The stored Lamp price is the override of 18.5, not 19.99 lowered by 20%.
            EXPECT_EQ(decimalOf(entry.toObject().value("price")), 18.5) << "the override, not the markdown";
        }
    }
    EXPECT_TRUE(found) << QJsonDocument(prices).toJson().toStdString();
}

// The item search on the real form matches name or code without regard to case, and the overrides
// table appears only once an item is picked. A typed override price updates the draft on every
// keystroke.
TEST_F(StockScreensTest, PriceListSearchFindsItemsByNameOrCodeAndTheFormTablesThem)
{
    const QString lamp = newItem("Lamp", {{"selling_price", "19.99"}});
    newItem("Desk", {{"selling_price", "100"}, {"description", "lamp stand"}});
    // Nine items share "Bulb", which is more than the search returns.
    for (int i = 1; i <= 9; ++i)
        newItem(QString("Bulb%1").arg(i), {{"selling_price", "2"}});

    PriceListFormPage page(context(), {});
    page.resize(1000, 800);
    page.show();
    page.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    PriceListDraft &draft = *page.draft();
    int edits = 0;
    QObject::connect(&draft, &PriceListDraft::edited, [&] { ++edits; });
    ASSERT_TRUE(waitUntil([&] { return !draft.suggestions("lamp").isEmpty(); }));
    const struct {
        const char *search;
        int hits;
        const char *first;
    } searches[]{
        {"LAMP", 1, "Lamp"}, {"sku-desk", 1, "Desk"}, {"bulb", 8, nullptr}, {"  ", 0, nullptr}, {"chair", 0, nullptr}};
    for (const auto &c : searches) {
        const QList<PriceOverride> hits = draft.suggestions(c.search);
        ASSERT_EQ(hits.size(), c.hits) << c.search;
        if (c.first) {
            EXPECT_EQ(hits.first().itemName, c.first) << c.search;
        }
    }

    // Finds widgets of a given type by accessible name and keeps only those not explicitly hidden.
    // Being a template lambda, it is called through operator() with the widget type.
    const auto find = [&]<class Widget>(const QString &name) {
        QList<Widget *> out;
        for (Widget *widget : page.findChildren<Widget *>()) {
            if (widget->accessibleName() == name && !widget->isHidden())
                out.append(widget);
        }
        return out;
    };
    const auto emptyShown = [&] {
        for (QLabel *label : page.findChildren<QLabel *>()) {
            if (label->text().startsWith("No item overrides added.") && !label->isHidden())
                return true;
        }
        return false;
    };
    auto *table = page.findChild<kit::DataTable *>();
    ASSERT_TRUE(table);
    EXPECT_TRUE(emptyShown());
    EXPECT_TRUE(table->isHidden());

    // A markup set first: the pick is priced with it, the suggestion shows the base price.
    QTest::keyClicks(find.operator()<QLineEdit>("Adjustment").first(), "10");
    QLineEdit *search = find.operator()<QLineEdit>("Add Item").first();
    // The second pick of the already listed Lamp must leave the overrides unchanged; each pick
    // also clears the search field.
    for (int pick = 0; pick < 2; ++pick) {
        QTest::keyClicks(search, "lam");
        ASSERT_TRUE(waitUntil([&] { return find.operator()<QPushButton>("Lamp · SKU-Lamp · AED 19.99").size() == 1; }))
            << "pick " << pick;
        find.operator()<QPushButton>("Lamp · SKU-Lamp · AED 19.99").first()->click();
        EXPECT_TRUE(search->text().isEmpty());
    }
    ASSERT_EQ(draft.overrides().size(), 1) << "picking a listed item again does nothing";
    EXPECT_EQ(draft.overrides().first().itemId, lamp);
    EXPECT_FALSE(emptyShown());
    EXPECT_FALSE(table->isHidden());
    const QAbstractItemModel *rows = table->model();
    ASSERT_EQ(rows->rowCount(), 1);
    const QStringList headings{rows->headerData(0, Qt::Horizontal).toString(),
                               rows->headerData(1, Qt::Horizontal).toString(),
                               rows->headerData(2, Qt::Horizontal).toString()};
    EXPECT_EQ(headings, QStringList({"Item", "Base Price", "Override Price"}));
    EXPECT_EQ(rows->index(0, 0).data().toString(), "Lamp");
    EXPECT_EQ(rows->index(0, 1).data().toString(), "19.99");

    ASSERT_TRUE(waitUntil([&] { return find.operator()<QLineEdit>("Override Price").size() == 1; }));
    const QList<QLineEdit *> prices = find.operator()<QLineEdit>("Override Price");
    // 1999 + 10% rounds to 2199, shown in the field as 21.99.
    EXPECT_EQ(prices.first()->text(), "21.99");
    const struct {
        const char *typed;
        qint64 fils;
    } typings[]{{"18.5", 1850}, {"abc", 0}, {"-3", 0}, {"7", 700}};
    for (const auto &t : typings) {
        // The edit count is reset for each entry, so each must raise edited on its own.
        edits = 0;
        prices.first()->setFocus();
        prices.first()->selectAll();
        QTest::keyClicks(prices.first(), t.typed);
        EXPECT_EQ(draft.overrides().first().price, t.fils) << t.typed;
        EXPECT_EQ(prices.first()->text(), t.typed) << "the field keeps what is typed";
        EXPECT_GT(edits, 0) << "every keystroke is an edit: " << t.typed;
    }

    ASSERT_TRUE(waitUntil([&] { return find.operator()<QPushButton>("Remove").size() == 1; }));
    // Removing the only override hides the table and brings back the empty message.
    find.operator()<QPushButton>("Remove").first()->click();
    EXPECT_TRUE(draft.overrides().isEmpty());
    EXPECT_TRUE(emptyShown());
    EXPECT_TRUE(table->isHidden());
}

// A stored list opens with its values and is saved back with them. Fields the form does not show,
// such as status, keep their stored values. A list that failed to load cannot be saved.
TEST_F(StockScreensTest, AStoredPriceListOpensFilledAndIsSavedWhole)
{
    const QString lamp = newItem("Lamp", {{"selling_price", "19.99"}});
    const QString desk = newItem("Desk", {{"selling_price", "100"}});
    const auto made =
        call("POST", "/api/price-lists",
             {{"name", "Retail"},
              {"adjustment", "12.5"},
              {"isDefault", true},
              {"items", QJsonArray{QJsonObject{{"itemId", lamp}, {"itemName", "Lamp"}, {"price", "20"}}}}});
    ASSERT_TRUE(made.ok()) << QJsonDocument(made.body).toJson().toStdString();
    const QString id = made.data().toObject().value("_id").toString();
    // Status is set to inactive outside the form so the test can check it survives the form's
    // save.
    ASSERT_TRUE(call("PUT", "/api/price-lists/" + id, {{"status", "inactive"}}).ok());

    PriceListsModel lists(context());
    // Editing a list only navigates to its edit route.
    lists.editList(id);
    EXPECT_EQ(m_navigator.visits.last(), "/Items/price-lists/" + id + "/edit");

    PriceListDraft missing(context(), m_time.schedule());
    missing.open("no-such-list");
    ASSERT_TRUE(waitUntil([&] { return !missing.loading(); }));
    EXPECT_FALSE(lastToast().isEmpty()) << "the user is told the list did not load";
    missing.setValue("name", "Anything");
    missing.save();
    // After a failed load, save() does not start a request.
    EXPECT_FALSE(missing.saving()) << "nothing is sent over a list that never loaded";

    PriceListDraft draft(context(), m_time.schedule());
    draft.open(id);
    EXPECT_TRUE(draft.editing());
    // Waiting for the Desk suggestion makes sure the items have loaded before addDesk prices it
    // below.
    ASSERT_TRUE(waitUntil([&] { return !draft.loading() && !draft.suggestions("desk").isEmpty(); }));
    EXPECT_EQ(draft.value("name"), "Retail");
    EXPECT_EQ(draft.value("adjustment"), "12.5");
    EXPECT_TRUE(draft.isDefault());
    ASSERT_EQ(draft.overrides().size(), 1);
    // The stored override of "20" becomes 2000 hundredths.
    EXPECT_EQ(draft.overrides().first().price, 2000);
    EXPECT_FALSE(draft.needsRate());

    // A currency other than the stored one needs an exchange rate; the draft flags it but still
    // sends the save, and the service refuses it.
    draft.setValue("currency", "USD");
    EXPECT_TRUE(draft.needsRate());
    draft.save();
    ASSERT_TRUE(waitUntil([&] { return !draft.saving(); }));
    EXPECT_NE(lastToast(), "Price list updated");
    EXPECT_TRUE(lastToast().contains("exchange rate"))
        << "the service says what is missing: " << lastToast().toStdString();

    draft.setValue("exchangeRate", "3.6725");
    draft.setValue("adjustmentType", "fixed");
    draft.setValue("adjustment", "-200");
    draft.addItem(desk);
    ASSERT_EQ(draft.overrides().size(), 2);
    // Desk's base of 100 AED is 10000 hundredths; 10000 / 3.6725 ≈ 2722.9, rounded to 2723.
    EXPECT_EQ(draft.overrides().last().basePrice, 2723) << "100 AED in dollars at 3.6725";
    // A fixed −200 is 20000 hundredths, which is more than 2723, so the price stops at 0.
    EXPECT_EQ(draft.overrides().last().price, 0) << "a markdown beyond the price stops at zero";
    draft.save();
    ASSERT_TRUE(waitUntil([&] { return !draft.saving(); }));
    EXPECT_EQ(lastToast(), "Price list updated");
    m_time.advance(PriceListDraft::kReturnDelayMs);
    EXPECT_EQ(m_navigator.visits.last(), "/Items/price-lists");

    // The form shows the stored list once it arrives, the rate only for another currency.
    PriceListFormPage page(context(), id);
    int formEdits = 0;
    QObject::connect(page.draft(), &PriceListDraft::edited, [&] { ++formEdits; });
    // Returns the first line edit with the given accessible name, or null when there is none.
    const auto field = [&](const char *name) {
        for (QLineEdit *edit : page.findChildren<QLineEdit *>()) {
            if (edit->accessibleName() == QLatin1String(name))
                return edit;
        }
        return static_cast<QLineEdit *>(nullptr);
    };
    ASSERT_TRUE(field("Name") && field("Exchange Rate") && field("Adjustment"));
    // The form fills in asynchronously, so Name is awaited before the other fields are read.
    ASSERT_TRUE(waitUntil([&] { return field("Name")->text() == "Retail"; }));
    EXPECT_EQ(field("Exchange Rate")->text(), "3.6725");
    EXPECT_EQ(field("Adjustment")->text(), "-200");
    // The exchange rate field is shown because the stored currency is USD.
    EXPECT_FALSE(field("Exchange Rate")->isHidden());
    // Filling the form from the stored list must not raise edited.
    EXPECT_EQ(formEdits, 0) << "showing the stored list is no edit";

    const QJsonObject stored = call("GET", "/api/price-lists/" + id).data().toObject();
    EXPECT_EQ(stored.value("currency").toString(), "USD");
    EXPECT_EQ(decimalOf(stored.value("exchangeRate")), 3.6725);
    EXPECT_EQ(stored.value("adjustmentType").toString(), "fixed");
    EXPECT_EQ(stored.value("status").toString(), "inactive") << "what the form does not show stays as stored";
    EXPECT_EQ(stored.value("items").toArray().size(), 2);
    loaded(lists);
    // Saving an opened list updates it in place, so there is still only one list.
    ASSERT_EQ(lists.records().size(), 1) << "edited, not added";
    EXPECT_EQ(lists.defaultName(), "Retail");
}

} // namespace
