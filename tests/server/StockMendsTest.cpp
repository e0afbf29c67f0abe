/*
 * Exercises stock changes end to end against the running service on both store backends. It covers
 * optimistic corrections that must name the quantity they started from, refusals of negative stock
 * and of missing rights, seeding warehouse-less stock, and the rules for warehouses, item groups
 * and price lists. It also covers the stock summary and batch listings. Each test sets up through
 * the StockFixture helpers and the HTTP routes, and plants rows straight into the store when a
 * state cannot be reached through the API. Replies are checked by status, by the field an error
 * names and by worked figures, and most tests end with expectStockBooksAgree.
 */
#include "StockFixture.h"

#include "server/inventory/StockMoves.h"
#include "server/store/Documents.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>

namespace {

using namespace tamarel::test;

// Stock changes that are refused, conflicting or limited by rights, and the
// records around stock: warehouses, item groups and price lists.
class StockMends : public StockFixture {
protected:
    // The body key follows direction: increaseBy for increase, reduceBy otherwise. fromQuantity
    // carries the figure the caller last saw. A default QJsonValue is null, not undefined, so
    // passing QJsonValue() still sends fromQuantity as null; only an undefined value leaves the
    // key out.
    Reply correct(const std::string &itemId, const char *direction, double by, const QJsonValue &from)
    {
        QJsonObject body{{direction == std::string("increase") ? "increaseBy" : "reduceBy", by}};
        if (!from.isUndefined()) {
            body.insert("fromQuantity", from);
        }
        return in("PATCH", "/api/stocks/" + itemId + "/" + direction, body);
    }
    // Used with count_if over warehouses and price lists; a missing isDefault counts as false.
    static bool hasDefault(const QJsonValue &warehouse) { return warehouse.toObject().value("isDefault").toBool(); }
};

TEST_P(StockMends, AQuickCorrectionStartsFromTheFigureItSawAndIsRecordedWithItsReason)
{
    const auto cable = newItem("Cable", {{"quantity", "10"}, {"cost_price", "4"}});
    // Starting from 10 and adding 2, the service answers 12.
    const auto raised = correct(cable, "increase", 2, 10);
    ASSERT_EQ(raised.status, 200) << raised.body;
    EXPECT_EQ(dataOf(raised).value("quantity").toDouble(), 12);

    // Still claiming 10 after stock reached 12 is refused with 409, and the 12 stays in place.
    const auto stale = correct(cable, "reduce", 5, 10);
    EXPECT_EQ(stale.status, 409) << "stock moved since the figure the correction started from";
    EXPECT_EQ(item(cable).value("quantity").toDouble(), 12);
    // A null fromQuantity, and below that a negative amount, are refused as bad input rather than
    // as conflicts.
    EXPECT_EQ(correct(cable, "reduce", 5, QJsonValue()).status, 400);
    EXPECT_EQ(correct(cable, "reduce", 5, QJsonValue()).json.value("field").toString(), "fromQuantity");
    EXPECT_EQ(correct(cable, "reduce", -5, 12).status, 400);

    // fromQuantity as the string 12 is taken like the number; 12 - 4.5 leaves 7.5.
    ASSERT_EQ(correct(cable, "reduce", 4.5, "12").status, 200);
    EXPECT_EQ(item(cable).value("quantity").toDouble(), 7.5);
    // Only the two corrections are listed, not the opening quantity given at creation, and both
    // carry the reason correction.
    const auto history = dataOf(in("GET", "/api/inventory/adjustments?itemId=" + cable)).value("adjustments").toArray();
    ASSERT_EQ(history.size(), 2);
    for (const auto &line : history) {
        EXPECT_EQ(line.toObject().value("reason").toString(), "correction");
    }
    EXPECT_EQ(accountBalance("inventory"), 3000) << "7.5 at 4.00";
    expectStockBooksAgree();
}

TEST_P(StockMends, TwoCorrectionsFromTheSameFigureOneWinsTheOtherIsTold)
{
    const auto pipe = newItem("Pipe", {{"quantity", "20"}, {"cost_price", "1"}});
    // Several rounds each start from the figure read at the beginning of that round, so one lucky
    // ordering cannot pass the test.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const auto from = item(pipe).value("quantity").toDouble();
        // The two requests run on their own threads with the same from. Capturing by reference
        // holds because both futures are drained with get before the round ends.
        auto first = std::async(std::launch::async, [&] { return correct(pipe, "increase", 3, from).status; });
        auto second = std::async(std::launch::async, [&] { return correct(pipe, "reduce", 2, from).status; });
        std::vector<int> answers{first.get(), second.get()};
        // Sorting makes the check independent of which request won.
        std::sort(answers.begin(), answers.end());
        EXPECT_EQ(answers, (std::vector<int>{200, 409}));
        const auto now = item(pipe).value("quantity").toDouble();
        // Exactly one change was applied, from + 3 or from - 2, never both.
        EXPECT_TRUE(now == from + 3 || now == from - 2) << now;
    }
    expectStockBooksAgree();
}

TEST_P(StockMends, StockNeverGoesBelowZeroUnlessTheOrganizationAllowsIt)
{
    const auto board = newItem("Gypsum board", {{"quantity", "2"}, {"cost_price", "15"}});
    // Taking 3 from 2 is refused with 422, and the message names the item and the amount
    // available.
    const auto refused = adjust(board, "decrease", "3");
    ASSERT_EQ(refused.status, 422);
    EXPECT_NE(refused.json.value("message").toString().indexOf("Gypsum board"), -1) << refused.body;
    EXPECT_NE(refused.json.value("message").toString().indexOf("2 available"), -1) << refused.body;

    const auto sale = createInvoice({productLine("3", "40", "0", "fixed", 5, board)}, "unpaid");
    EXPECT_EQ(sale.status, 422) << "an invoice cannot sell what is not there";
    // The refused sale leaves no invoice behind, and stock stays at 2.
    EXPECT_TRUE(dataOf(in("GET", "/api/invoices")).value("invoices").toArray().isEmpty()) << "nothing kept";
    EXPECT_EQ(item(board).value("quantity").toDouble(), 2);
    // A correction whose fromQuantity matches is still refused for going below zero, with 422
    // rather than 409.
    EXPECT_EQ(correct(board, "reduce", 5, 2).status, 422);

    allowNegativeStock(true);
    // Once negative stock is allowed, the same sale of 3 from 2 goes through and leaves -1,
    // reported as out.
    ASSERT_EQ(createInvoice({productLine("3", "40", "0", "fixed", 5, board)}, "unpaid").status, 201);
    const auto record = item(board);
    EXPECT_EQ(record.value("quantity").toDouble(), -1);
    EXPECT_EQ(record.value("stockStatus").toString(), "out");
    // Cost of goods is 3 units at 15.00, or 4500 fils.
    EXPECT_EQ(accountBalance("cost_of_goods"), 4500) << "2 at the average and 1 beyond at the same 15.00";
    // Passing true skips the below-zero check, since -1 is now expected.
    expectStockBooksAgree(true);
}

TEST_P(StockMends, ChangingStockNeedsTheAdjustmentsRightAndSeedingAManager)
{
    const auto nails = newItem("Nails", {{"quantity", "5"}});
    // The role may only view items, adjustments and warehouses.
    setRole("storekeeper", {{"modules", QJsonObject{{"items", QJsonArray{"view"}},
                                                    {"adjustments", QJsonArray{"view"}},
                                                    {"warehouses", QJsonArray{"view"}}}}});
    const auto keeper = join("storekeeper", "keeper");
    const auto as = [&](const Account &who, const char *method, const std::string &path, const QJsonObject &body = {}) {
        return callIn(who, method, path, body).status;
    };
    // Viewing adjustments is allowed. Each change below is refused with 403: the adjustment, the
    // correction, the new warehouse and the seeding.
    EXPECT_EQ(as(keeper, "GET", "/api/inventory/adjustments"), 200);
    EXPECT_EQ(as(keeper, "POST", "/api/inventory/adjustments",
                 {{"itemId", QString::fromStdString(nails)}, {"type", "increase"}, {"quantity", "1"}}),
              403);
    EXPECT_EQ(as(keeper, "PATCH", "/api/stocks/" + nails + "/increase", {{"increaseBy", 1}, {"fromQuantity", 5}}), 403);
    EXPECT_EQ(as(keeper, "POST", "/api/warehouses", {{"name", "Mine"}}), 403);
    EXPECT_EQ(as(keeper, "POST", "/api/stocks/backfill-warehouse"), 403);
    const auto admin = join("admin", "boss");
    // An admin may seed, and seeding leaves the item's quantity at 5.
    EXPECT_EQ(as(admin, "POST", "/api/stocks/backfill-warehouse"), 200);
    EXPECT_EQ(item(nails).value("quantity").toDouble(), 5);
}

TEST_P(StockMends, SeedingPlacesUnassignedStockOnceAndNeverAdds)
{
    const auto placed = newItem("Placed", {{"quantity", "3"}});
    const auto older = newItem("Older");
    // Stock recorded before warehouses: in no warehouse, and with no value posted.
    writeStore([&](tamarel::server::store::Session &s) {
        // Plants one move of 7 units (7000 thousandths) with an empty warehouse id and no value,
        // plus matching item and balance rows. Books and the inventory account therefore stay in
        // step.
        s.execute("INSERT INTO stock_moves (id, org_id, item_id, warehouse_id, quantity_milli, ref_type, ref_id, "
                  "created_at) VALUES ('legacy-move', ?, ?, '', 7000, 'opening', '', 0)",
                  {org, older});
        s.execute("INSERT INTO stock_items (org_id, item_id, quantity_milli, value_fils) VALUES (?, ?, 7000, 0)",
                  {org, older});
        s.execute("INSERT INTO stock_balances (org_id, item_id, warehouse_id, quantity_milli) VALUES (?, ?, '', 7000)",
                  {org, older});
        return 0;
    });
    // The planted 7 units count toward the quantity but show in no warehouse.
    EXPECT_EQ(item(older).value("quantity").toDouble(), 7);
    EXPECT_TRUE(item(older).value("warehouseStock").toObject().isEmpty());

    // Only the older item lacked a warehouse, so one item is seeded; placed already had one.
    const auto first = in("POST", "/api/stocks/backfill-warehouse");
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(dataOf(first).value("seeded").toInt(), 1);
    // Repeating the call finds nothing left unplaced and seeds 0.
    const auto second = in("POST", "/api/stocks/backfill-warehouse");
    EXPECT_EQ(dataOf(second).value("seeded").toInt(), 0) << "a second press changes nothing";

    const auto warehouses = dataOf(in("GET", "/api/warehouses")).value("warehouses").toArray();
    ASSERT_EQ(warehouses.size(), 1);
    const auto main = warehouses[0].toObject().value("_id").toString();
    // Both items now sit in the single warehouse with 7 and 3, and older's total is still 7, not
    // doubled.
    EXPECT_EQ(item(older).value("warehouseStock").toObject(), (QJsonObject{{main, 7}}));
    EXPECT_EQ(item(placed).value("warehouseStock").toObject(), (QJsonObject{{main, 3}}));
    EXPECT_EQ(item(older).value("quantity").toDouble(), 7);
    expectStockBooksAgree();
}

TEST_P(StockMends, OneDefaultWarehouseAndNoneDeletedWhileItHoldsStock)
{
    const auto sand = newItem("Sand", {{"quantity", "4"}});
    auto warehouses = dataOf(in("GET", "/api/warehouses")).value("warehouses").toArray();
    // Giving an item stock created the first warehouse, named Main Warehouse.
    ASSERT_EQ(warehouses.size(), 1) << "the first stock made the default warehouse";
    EXPECT_EQ(warehouses[0].toObject().value("name").toString(), "Main Warehouse");
    const auto first = warehouses[0].toObject().value("_id").toString().toStdString();

    const auto second = newWarehouse("Sharjah", true);
    warehouses = dataOf(in("GET", "/api/warehouses")).value("warehouses").toArray();
    // Creating Sharjah as the default must leave exactly one default.
    EXPECT_EQ(std::count_if(warehouses.begin(), warehouses.end(), hasDefault), 1);
    // A name made only of spaces is refused as blank.
    EXPECT_EQ(in("POST", "/api/warehouses", {{"name", "  "}}).status, 400);

    // The first warehouse holds the 4 units of sand, so it cannot be deleted.
    EXPECT_EQ(in("DELETE", "/api/warehouses/" + first).status, 422);
    ASSERT_EQ(
        adjust(sand, "transfer", "4",
               {{"warehouseId", QString::fromStdString(first)}, {"toWarehouseId", QString::fromStdString(second)}})
            .status,
        201);
    // A transfer into the warehouse it leaves from is refused.
    EXPECT_EQ(
        adjust(sand, "transfer", "1",
               {{"warehouseId", QString::fromStdString(second)}, {"toWarehouseId", QString::fromStdString(second)}})
            .status,
        422);
    // Emptied by the transfer, the first warehouse can now be deleted. The second, which holds the
    // 4 units and is the default, is refused.
    EXPECT_EQ(in("DELETE", "/api/warehouses/" + first).status, 200);
    EXPECT_EQ(in("DELETE", "/api/warehouses/" + second).status, 422);
    expectStockBooksAgree();
}

TEST_P(StockMends, ItemGroupsFormATreeAndADeletedGroupLeavesItsItemsUngrouped)
{
    const auto root = in("POST", "/api/item-groups", {{"name", "Home & Garden"}, {"prefix", "it dept"}});
    ASSERT_EQ(root.status, 201) << root.body;
    // The prefix comes back upper-cased with its space removed, so it dept becomes ITDEPT, and a
    // new group starts out active.
    EXPECT_EQ(root.data("prefix"), "ITDEPT");
    EXPECT_EQ(root.data("status"), "active");
    const auto rootId = QString::fromStdString(root.data("_id"));
    const auto sub = in("POST", "/api/item-groups", {{"name", "Tools"}, {"parentId", rootId}});
    ASSERT_EQ(sub.status, 201) << sub.body;
    const auto subId = QString::fromStdString(sub.data("_id"));

    // Making sub the root's parent would close a loop, because sub already sits under root.
    EXPECT_EQ(in("PUT", "/api/item-groups/" + root.data("_id"), {{"parentId", subId}}).status, 422) << "a loop";
    EXPECT_EQ(in("PUT", "/api/item-groups/" + sub.data("_id"), {{"parentId", subId}}).status, 422) << "itself";
    // An unknown parent is refused with 422 and an empty name with 400.
    EXPECT_EQ(in("POST", "/api/item-groups", {{"name", "X"}, {"parentId", "nope"}}).status, 422);
    EXPECT_EQ(in("POST", "/api/item-groups", {{"name", ""}}).status, 400);

    // The category field holds the group id, and the item reads back the group's name.
    const auto spade = newItem("Spade", {{"category", subId}});
    EXPECT_EQ(item(spade).value("categoryName").toString(), "Tools");
    EXPECT_EQ(dataOf(in("GET", "/api/item-groups?status=active")).value("groups").toArray().size(), 2);

    // A group that has a sub-group cannot be deleted. Deleting the sub-group clears spade's
    // category to an empty string, after which root can go.
    EXPECT_EQ(in("DELETE", "/api/item-groups/" + root.data("_id")).status, 422) << "it has a sub-group";
    ASSERT_EQ(in("DELETE", "/api/item-groups/" + sub.data("_id")).status, 200);
    EXPECT_EQ(item(spade).value("category").toString(), "");
    EXPECT_EQ(in("DELETE", "/api/item-groups/" + root.data("_id")).status, 200);
}

TEST_P(StockMends, PriceListsMarkUpMarkDownOverrideAndConvert)
{
    const auto lamp = newItem("Lamp", {{"selling_price", "19.99"}});
    const auto desk = newItem("Desk", {{"selling_price", "100"}});
    // Returns -1 when the list has no line for the item, a figure no valid price takes because
    // markdowns stop at 0.
    const auto priceOf = [&](const std::string &listId, const std::string &itemId, const char *field = "price") {
        for (const auto &line : dataOf(in("GET", "/api/price-lists/" + listId + "/prices")).value("prices").toArray()) {
            if (line.toObject().value("itemId").toString().toStdString() == itemId) {
                return line.toObject().value(field).toDouble();
            }
        }
        return -1.0;
    };
    const auto create = [&](QJsonObject list) { return in("POST", "/api/price-lists", list); };

    // A 10 percent markup turns the lamp's 19.99 into 21.989, shown as 21.99. The desk would be
    // 110, but its override of 90 is used.
    const auto markup =
        create({{"name", "Retail"},
                {"adjustmentType", "percentage"},
                {"adjustment", 10},
                {"isDefault", true},
                {"items", QJsonArray{QJsonObject{{"itemId", QString::fromStdString(desk)}, {"price", "90"}}}}});
    ASSERT_EQ(markup.status, 201) << markup.body;
    EXPECT_EQ(priceOf(markup.data("_id"), lamp), 21.99);
    EXPECT_EQ(priceOf(markup.data("_id"), desk), 90) << "the override wins";

    const auto clearance =
        create({{"name", "Clearance"}, {"adjustmentType", "fixed"}, {"adjustment", -50}, {"isDefault", true}});
    ASSERT_EQ(clearance.status, 201) << clearance.body;
    EXPECT_EQ(priceOf(clearance.data("_id"), lamp), 0) << "a markdown never makes a negative price";
    EXPECT_EQ(priceOf(clearance.data("_id"), desk), 50);
    const auto lists = dataOf(in("GET", "/api/price-lists")).value("priceLists").toArray();
    EXPECT_EQ(std::count_if(lists.begin(), lists.end(), hasDefault), 1) << "one default list";

    // A list in another currency is refused without an exchange rate.
    EXPECT_EQ(create({{"name", "Export"}, {"currency", "USD"}}).status, 422) << "another currency needs its rate";
    const auto dollars = create({{"name", "Export"}, {"currency", "USD"}, {"exchangeRate", "3.6725"}});
    ASSERT_EQ(dollars.status, 201) << dollars.body;
    // basePrice is the item's price converted at the rate: 19.99 / 3.6725 ≈ 5.443, shown as 5.44.
    EXPECT_EQ(priceOf(dollars.data("_id"), lamp, "basePrice"), 5.44);
    // A decimal comma is refused, and the error names the field.
    EXPECT_EQ(create({{"name", "Bad"}, {"adjustment", "1,5"}}).json.value("field").toString(), "adjustment");
    EXPECT_EQ(create({{"name", ""}}).status, 400);
}

TEST_P(StockMends, TheStockSummaryValuesAtCostAndItsClassesMeetWithoutAGap)
{
    const auto group = in("POST", "/api/item-groups", {{"name", "Plumbing"}});
    newItem("Empty", {{"selling_price", "50"}});
    // At point sits exactly on its reorder point and Just above exceeds it by 0.001; the pair pins
    // the boundary between low and in stock.
    const auto atPoint = newItem("At point", {{"quantity", "10"}, {"reorder_point", "10"}, {"cost_price", "2"}});
    newItem("Just above", {{"quantity", "10.001"}, {"reorder_point", 10}, {"cost_price", "1000"}});
    // Quotes and a backslash in the name must survive the JSON round trip so the line can be found
    // by name below.
    const auto quoted = newItem("Pipe 3/4\" \\ \"PVC\"",
                                {{"category", QString::fromStdString(group.data("_id"))}, {"selling_price", "99"}});
    // Four units at 2.5 give the pipe a value of 10.
    ASSERT_EQ(adjust(quoted, "increase", "4", {{"unitCost", "2.5"}}).status, 201);
    // A service given a quantity still holds no stock and is left out of the counts.
    newItem("Fitting", {{"type", "service"}, {"quantity", "3"}});

    const auto summary = dataOf(in("GET", "/api/inventory/stock-summary"));
    // Four goods remain: Empty is out, At point is low, and Just above and the pipe are in stock.
    EXPECT_EQ(summary.value("totalItems").toInt(), 4) << "services hold no stock";
    EXPECT_EQ(summary.value("outOfStock").toInt(), 1);
    EXPECT_EQ(summary.value("lowStock").toInt(), 1);
    EXPECT_EQ(summary.value("inStock").toInt(), 2);
    // Value at cost is 10 × 2 = 20, plus 10.001 × 1000 = 10001, plus 4 × 2.5 = 10. The selling
    // prices of 50 and 99 play no part.
    EXPECT_EQ(summary.value("totalValue").toDouble(), 20 + 10001 + 10) << "at cost, never at the selling price";
    std::map<QString, QJsonObject> byName;
    for (const auto &line : summary.value("items").toArray()) {
        byName[line.toObject().value("name").toString()] = line.toObject();
    }
    // operator[] on a missing name would silently yield an empty object, hence the contains check
    // before the pipe is read.
    ASSERT_TRUE(byName.contains("Pipe 3/4\" \\ \"PVC\""));
    const auto &pipe = byName["Pipe 3/4\" \\ \"PVC\""];
    EXPECT_EQ(pipe.value("categoryName").toString(), "Plumbing");
    EXPECT_EQ(pipe.value("unitCost").toDouble(), 2.5);
    EXPECT_EQ(pipe.value("warehouseStock").toObject().size(), 1);
    EXPECT_EQ(byName["Empty"].value("status").toString(), "out");
    EXPECT_EQ(byName["At point"].value("status").toString(), "low_stock");
    EXPECT_EQ(byName["Just above"].value("status").toString(), "in_stock");
    EXPECT_EQ(byName["Just above"].value("quantity").toDouble(), 10.001);

    const auto alerts = dataOf(in("GET", "/api/inventory/reorder-alerts")).value("items").toArray();
    // At point's stock equals its reorder point, so it is alerted with a shortfall of 0, while
    // Just above is not.
    ASSERT_EQ(alerts.size(), 1) << "only items with a reorder point at or above their stock";
    EXPECT_EQ(alerts[0].toObject().value("_id").toString().toStdString(), atPoint);
    EXPECT_EQ(alerts[0].toObject().value("shortfall").toDouble(), 0);
}

TEST_P(StockMends, BatchesHeldAreListedWithTheirExpiry)
{
    const auto milk = newItem("Milk", {{"unit", "liter"}});
    // The service's today (its clock is the test's): the date an undated adjustment takes.
    const auto first = adjust(milk, "increase", "1");
    ASSERT_EQ(first.status, 201) << first.body;
    const auto today = QDate::fromString(dataOf(first).value("adjustedAt").toString(), Qt::ISODate);
    const auto receive = [&](const char *batch, const char *quantity, const QDate &expiry) {
        const auto reply = adjust(milk, "increase", quantity,
                                  {{"unitCost", "3"}, {"batch", batch}, {"expiryDate", expiry.toString(Qt::ISODate)}});
        ASSERT_EQ(reply.status, 201) << reply.body;
    };
    // Expiries fall yesterday and 30, 31 and 90 days after the service's today. Thirty days counts
    // as soon and 31 as ok, which marks where soon ends.
    receive("B-OLD", "5", today.addDays(-1));
    receive("B-SOON", "6", today.addDays(30));
    receive("B-LATER", "7", today.addDays(31));
    receive("B-GONE", "2", today.addDays(90));
    // B-GONE is taken back out in full, so the listing leaves it out.
    ASSERT_EQ(adjust(milk, "decrease", "2", {{"batch", "B-GONE"}}).status, 201);
    // A day-first date is refused, and the error names expiryDate.
    EXPECT_EQ(adjust(milk, "increase", "1", {{"batch", "X"}, {"expiryDate", "31/12/2026"}}).json.value("field"),
              "expiryDate");

    std::map<QString, QJsonObject> batches;
    for (const auto &batch : dataOf(in("GET", "/api/inventory/batches")).value("batches").toArray()) {
        batches[batch.toObject().value("batchNumber").toString()] = batch.toObject();
    }
    ASSERT_EQ(batches.size(), 3u) << "a batch sold out is not listed";
    EXPECT_EQ(batches["B-OLD"].value("expiryStatus").toString(), "expired");
    EXPECT_EQ(batches["B-SOON"].value("expiryStatus").toString(), "soon");
    EXPECT_EQ(batches["B-SOON"].value("daysToExpiry").toInt(), 30);
    EXPECT_EQ(batches["B-LATER"].value("expiryStatus").toString(), "ok");
    EXPECT_EQ(batches["B-LATER"].value("qty").toDouble(), 7);
    EXPECT_EQ(batches["B-LATER"].value("unit").toString(), "liter");
    expectStockBooksAgree();
}

TEST_P(StockMends, BatchesNameTheGoodsReceivedNoteThatBroughtThemIn)
{
    const auto yoghurt = newItem("Yoghurt", {{"unit", "cup"}});
    const std::string grnId = "grn-0610";
    // A confirmed goods received note and what confirming it records: its lines'
    // batches received into stock, the note as their source.
    writeStore([&](tamarel::server::store::Session &s) {
        // The note is stored both as the JSON body and in the document's own id, org, kind, number
        // and status columns.
        const QJsonObject note{{"_id", QString::fromStdString(grnId)},
                               {"grnNumber", "GRN-00042"},
                               {"vendorId", "vendor-1"},
                               {"vendorName", "Al Ain Dairy Supplies"},
                               {"status", "confirmed"}};
        tamarel::server::store::Document document;
        document.id = grnId;
        document.orgId = org;
        document.kind = "grn";
        document.number = "GRN-00042";
        document.status = "confirmed";
        document.body = QJsonDocument(note).toJson(QJsonDocument::Compact).toStdString();
        tamarel::server::store::insertDocument(s, document);
        // Quantities are in thousandths, so 12000 and 5000 are 12 and 5 units. Each move refers to
        // the note by refType grn and its id.
        for (const auto &[batch, quantity] : {std::pair{"Y-0610", 12000}, std::pair{"Y-0611", 5000}}) {
            tamarel::server::inventory::recordMove(
                s, org, {.itemId = yoghurt, .quantity = quantity, .batch = batch, .refType = "grn", .refId = grnId}, 1);
        }
        return 0;
    });
    // A later top-up of Y-0610 through an adjustment and a new batch FOUND-1, both at a zero unit
    // cost and neither tied to a note.
    ASSERT_EQ(adjust(yoghurt, "increase", "3", {{"unitCost", "0"}, {"batch", "Y-0610"}}).status, 201);
    ASSERT_EQ(adjust(yoghurt, "increase", "2", {{"unitCost", "0"}, {"batch", "FOUND-1"}}).status, 201);

    // Both listing routes must give the same three batches with the same sources.
    for (const auto *route : {"/api/inventory/batches", "/api/grns/batches"}) {
        SCOPED_TRACE(route);
        const auto reply = in("GET", route);
        ASSERT_EQ(reply.status, 200) << reply.body;
        std::map<QString, QJsonObject> batches;
        for (const auto &batch : dataOf(reply).value("batches").toArray()) {
            batches[batch.toObject().value("batchNumber").toString()] = batch.toObject();
        }
        ASSERT_EQ(batches.size(), 3u);
        for (const auto *received : {"Y-0610", "Y-0611"}) {
            EXPECT_EQ(batches[received].value("grnNumber").toString(), "GRN-00042");
            EXPECT_EQ(batches[received].value("vendorName").toString(), "Al Ain Dairy Supplies");
        }
        EXPECT_EQ(batches["Y-0610"].value("qty").toDouble(), 15) << "topped up later, still from the note";
        EXPECT_EQ(batches["FOUND-1"].value("grnNumber").toString(), "") << "found stock came in without a note";
        EXPECT_EQ(batches["FOUND-1"].value("vendorName").toString(), "");
    }
    expectStockBooksAgree();
}

TEST_P(StockMends, AStoredPriceListIsEditedUnderTheSameRules)
{
    const auto lamp = newItem("Lamp", {{"selling_price", "19.99"}});
    const auto retail = in("POST", "/api/price-lists", {{"name", "Retail"}, {"isDefault", true}});
    const auto trade = in("POST", "/api/price-lists", {{"name", "Trade"}, {"adjustment", 5}});
    ASSERT_EQ(retail.status, 201) << retail.body;
    ASSERT_EQ(trade.status, 201) << trade.body;
    const auto path = "/api/price-lists/" + trade.data("_id");
    // Each edit reads the stored list and overlays only the given fields, so the PUT carries the
    // full record, including any stored exchangeRate.
    const auto edit = [&](const QJsonObject &fields) {
        auto list = dataOf(in("GET", path));
        for (auto field = fields.begin(); field != fields.end(); ++field) {
            list.insert(field.key(), field.value());
        }
        return in("PUT", path, list);
    };
    // Returns -1 when the list has no line for the lamp.
    const auto priceOfLamp = [&](const char *field) {
        for (const auto &line : dataOf(in("GET", path + "/prices")).value("prices").toArray()) {
            if (line.toObject().value("itemId").toString().toStdString() == lamp) {
                return line.toObject().value(field).toDouble();
            }
        }
        return -1.0;
    };

    // One refused edit, with the status it must get and the field its error must name.
    struct Refusal {
        const char *name;
        QJsonObject fields;
        int status;
        const char *field;
    };
    // Errors on an override name the line's index in the field path, as in items[0].price.
    for (const auto &c : std::vector<Refusal>{
             {"a blank name", {{"name", " "}}, 400, "name"},
             {"another currency without its rate", {{"currency", "USD"}}, 422, "exchangeRate"},
             {"a markdown beyond everything", {{"adjustment", -101}}, 422, "adjustment"},
             {"an override below zero",
              {{"items", QJsonArray{QJsonObject{{"itemId", QString::fromStdString(lamp)}, {"price", "-1"}}}}},
              400,
              "items[0].price"},
             {"an override of an unknown item",
              {{"items", QJsonArray{QJsonObject{{"itemId", "nothing"}, {"price", "1"}}}}},
              422,
              "items[0].itemId"},
         }) {
        const auto reply = edit(c.fields);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body;
        EXPECT_EQ(reply.json.value("field").toString().toStdString(), c.field) << c.name;
    }
    // The list keeps its name after all the refusals, so none of them was partly stored.
    EXPECT_EQ(dataOf(in("GET", path)).value("name").toString(), "Trade") << "a refused edit changes nothing";

    // One edit converts at 3.6725 and applies a fixed -10 to the converted 5.44, which floors at
    // 0, and also takes the default.
    const auto dollars = edit({{"name", "Trade (USD)"},
                               {"currency", "USD"},
                               {"exchangeRate", "3.6725"},
                               {"adjustmentType", "fixed"},
                               {"adjustment", -10},
                               {"isDefault", true}});
    ASSERT_EQ(dollars.status, 200) << dollars.body;
    EXPECT_EQ(priceOfLamp("basePrice"), 5.44) << "19.99 AED at 3.6725";
    EXPECT_EQ(priceOfLamp("price"), 0) << "a fixed markdown never makes a negative price";
    const auto lists = dataOf(in("GET", "/api/price-lists")).value("priceLists").toArray();
    ASSERT_EQ(lists.size(), 2);
    // Only the edited list is now default; Retail lost it.
    for (const auto &list : lists) {
        EXPECT_EQ(list.toObject().value("isDefault").toBool(), list.toObject().value("name") == "Trade (USD)")
            << "the edited list took the default from Retail";
    }

    // Back in AED, the fetched list still holds exchangeRate and is sent with it, yet the stored
    // list drops it and basePrice returns to 19.99. The override of 17.5 replaces the computed
    // price.
    const auto home = edit(
        {{"currency", "AED"},
         {"adjustment", 0},
         {"items",
          QJsonArray{QJsonObject{{"itemId", QString::fromStdString(lamp)}, {"itemName", "Lamp"}, {"price", "17.5"}}}}});
    ASSERT_EQ(home.status, 200) << home.body;
    EXPECT_FALSE(dataOf(in("GET", path)).contains("exchangeRate")) << "no rate kept for the base currency";
    EXPECT_EQ(priceOfLamp("basePrice"), 19.99);
    EXPECT_EQ(priceOfLamp("price"), 17.5) << "the override";
}

// Each test runs once per store backend, named by backendName.
INSTANTIATE_TEST_SUITE_P(Backends, StockMends, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
