/*
 * Exercises stock kept as moves valued at the moving average cost, on both backends. Each test
 * checks an item's quantity, per-warehouse stock and value against the ledger accounts its moves
 * post to. newItem and newWarehouse create records, adjust posts increases, decreases and
 * transfers, and invoices and their voids move stock through sales. expectStockBooksAgree checks
 * the books after each change. The last test drives sixty random steps against a per-warehouse
 * model kept in thousandths.
 */
#include "StockFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using namespace tamarel::test;

// Stock kept in moves and valued at the moving average, with the inventory
// account always equal to the stock's value.
class StockBooks : public StockFixture {};

TEST_P(StockBooks, ReceiptsAverageTheCostAndSalesPostItVoidsReturnItAtTheSameCost)
{
    const auto tiles = newItem("Tiles", {{"selling_price", "20"}});
    // Receipts of 10 at 5.00 and 10 at 7.00 make 20 at an average of 6.00, worth 120.00. Account
    // balances are hundredths, so inventory shows 12000 and inventory_adjustment the opposite.
    ASSERT_EQ(adjust(tiles, "increase", "10", {{"unitCost", "5"}}).status, 201);
    ASSERT_EQ(adjust(tiles, "increase", "10", {{"unitCost", "7"}}).status, 201);
    auto record = item(tiles);
    EXPECT_EQ(record.value("quantity").toDouble(), 20);
    EXPECT_EQ(record.value("purchaseAvgCost").toDouble(), 6);
    EXPECT_EQ(record.value("stockValue").toDouble(), 120) << "at cost, not at the selling price";
    EXPECT_EQ(accountBalance("inventory"), 12000);
    EXPECT_EQ(accountBalance("inventory_adjustment"), -12000);

    // Selling 5 issues them at the 6.00 average: cost of goods 30.00, and inventory 120 − 30 =
    // 90.00.
    const auto sale = createInvoice({productLine("5", "20", "0", "fixed", 5, tiles)}, "unpaid");
    ASSERT_EQ(sale.status, 201) << sale.body;
    EXPECT_EQ(item(tiles).value("quantity").toDouble(), 15);
    EXPECT_EQ(accountBalance("cost_of_goods"), 3000) << "5 at the average of 6.00";
    EXPECT_EQ(accountBalance("inventory"), 9000);
    expectStockBooksAgree();

    // A receipt at another cost between the sale and its void: the goods come back
    // at the 6.00 they left at, and the average moves accordingly.
    ASSERT_EQ(adjust(tiles, "increase", "5", {{"unitCost", "10"}}).status, 201);
    const auto voided = in("PATCH", "/api/invoices/" + sale.data("_id") + "/void", {{"reason", "Returned"}});
    ASSERT_EQ(voided.status, 200) << voided.body;
    record = item(tiles);
    // After 5 more are received at 10.00, the stock is 15 × 6 + 50 = 140 for 20 units. The void
    // returns 5 at 6.00, giving 170 for 25, an average of 6.8, and cost of goods back to zero.
    EXPECT_EQ(record.value("quantity").toDouble(), 25);
    EXPECT_EQ(record.value("stockValue").toDouble(), 170) << "90 + 50 + 30 back";
    EXPECT_EQ(record.value("purchaseAvgCost").toDouble(), 6.8);
    EXPECT_EQ(accountBalance("cost_of_goods"), 0);
    expectStockBooksAgree();

    // The sale appears in the item's move history as a decrease from 20 to 15, referenced by the
    // invoice number.
    const auto history = dataOf(in("GET", "/api/inventory/adjustments?itemId=" + tiles)).value("adjustments").toArray();
    ASSERT_EQ(history.size(), 5) << "three adjustments, the sale and its return";
    const auto sold = std::find_if(history.begin(), history.end(), [](const QJsonValue &line) {
        return line.toObject().value("reason").toString() == "sale";
    });
    ASSERT_NE(sold, history.end());
    EXPECT_EQ(sold->toObject().value("type").toString(), "decrease");
    EXPECT_EQ(sold->toObject().value("previousQty").toDouble(), 20);
    EXPECT_EQ(sold->toObject().value("newQty").toDouble(), 15);
    EXPECT_EQ(sold->toObject().value("reference").toString().toStdString(), sale.data("invoiceNumber"));
}

TEST_P(StockBooks, AdjustmentsPostByReasonAndTransfersPostNothing)
{
    const auto cement = newItem("Cement");
    const auto main = newWarehouse("Jebel Ali", true);
    const auto yard = newWarehouse("Al Quoz");
    // The reason picks the account a receipt posts against: 8 found at 12.50 credit
    // inventory_adjustment by 100.00, and 2 returned credit cost_of_goods by 25.00.
    ASSERT_EQ(adjust(cement, "increase", "8", {{"unitCost", "12.5"}, {"reason", "found"}}).status, 201);
    ASSERT_EQ(adjust(cement, "increase", "2", {{"unitCost", "12.5"}, {"reason", "return"}}).status, 201);
    EXPECT_EQ(accountBalance("inventory_adjustment"), -10000);
    EXPECT_EQ(accountBalance("cost_of_goods"), -2500) << "a return reverses cost of goods sold";

    // The damaged unit is written off at 12.50, while the correction moves inventory_adjustment
    // from −100.00 to −87.50.
    ASSERT_EQ(adjust(cement, "decrease", "1", {{"reason", "damaged"}}).status, 201);
    ASSERT_EQ(adjust(cement, "decrease", "1", {{"reason", "correction"}}).status, 201);
    EXPECT_EQ(accountBalance("inventory_write_off"), 1250);
    EXPECT_EQ(accountBalance("inventory_adjustment"), -8750);

    const auto before = accountBalance("inventory");
    // A transfer leaves the inventory balance unchanged. The earlier adjustments carried no
    // warehouseId and landed in main, which goes from 8 to 5 while the yard gets 3.
    const auto moved = adjust(cement, "transfer", "3",
                              {{"warehouseId", QString::fromStdString(main)},
                               {"toWarehouseId", QString::fromStdString(yard)},
                               {"reason", "transfer"}});
    ASSERT_EQ(moved.status, 201) << moved.body;
    EXPECT_EQ(accountBalance("inventory"), before);
    const auto perWarehouse = item(cement).value("warehouseStock").toObject();
    EXPECT_EQ(perWarehouse.value(QString::fromStdString(main)).toDouble(), 5);
    EXPECT_EQ(perWarehouse.value(QString::fromStdString(yard)).toDouble(), 3);
    EXPECT_EQ(item(cement).value("quantity").toDouble(), 8);
    expectStockBooksAgree();
}

TEST_P(StockBooks, OpeningStockIsOneOpeningMoveAndEditsNeverWriteStock)
{
    // Opening stock of 4 at 2.50 is one move worth 10.00, posted against opening_balance_equity;
    // the quantity field of 9 is ignored.
    const auto paint = newItem("Paint", {{"quantity", "9"}, {"opening_stock", "4"}, {"opening_stock_rate", "2.5"}});
    EXPECT_EQ(item(paint).value("quantity").toDouble(), 4) << "opening_stock wins over quantity";
    EXPECT_EQ(accountBalance("inventory"), 1000);
    EXPECT_EQ(accountBalance("opening_balance_equity"), -1000);

    // On an item that has moves, an edit ignores quantity and the opening fields but still saves
    // others such as brand.
    const auto edited =
        in("PUT", "/api/stocks/" + paint,
           {{"quantity", "999"}, {"opening_stock", "50"}, {"opening_stock_rate", "9"}, {"brand", "Jotun"}});
    ASSERT_EQ(edited.status, 200) << edited.body;
    EXPECT_EQ(dataOf(edited).value("quantity").toDouble(), 4);
    EXPECT_EQ(dataOf(edited).value("brand").toString(), "Jotun");
    EXPECT_EQ(accountBalance("inventory"), 1000);

    // Brush starts at 0 from an empty quantity. Its first edit with a quantity becomes its opening
    // at the 3.00 cost price, adding 18.00 for a total of 28.00, and a later edit leaves it at 6.
    const auto brush = newItem("Brush", {{"quantity", ""}, {"cost_price", "3"}});
    EXPECT_EQ(item(brush).value("quantity").toDouble(), 0);
    ASSERT_EQ(in("PUT", "/api/stocks/" + brush, {{"quantity", "6"}}).status, 200);
    EXPECT_EQ(item(brush).value("quantity").toDouble(), 6) << "an item without moves takes its opening once";
    EXPECT_EQ(accountBalance("inventory"), 2800) << "at the cost price when no opening rate is given";
    ASSERT_EQ(in("PUT", "/api/stocks/" + brush, {{"quantity", "60"}}).status, 200);
    EXPECT_EQ(item(brush).value("quantity").toDouble(), 6);

    // A thousands comma, letters, a minus sign and four decimals are each refused on the quantity
    // field.
    for (const auto *bad : {"1,000", "abc", "-2", "1.0005"}) {
        const auto refused = in("POST", "/api/stocks/additem", {{"name", "Bad"}, {"quantity", bad}});
        EXPECT_EQ(refused.status, 400) << bad;
        EXPECT_EQ(refused.json.value("field").toString(), "quantity") << bad;
    }
    expectStockBooksAgree();
}

// Random sequences of receipts, issues, transfers, sales and voids against a model
// of each warehouse: after each step the service agrees with the model, the kept
// balances with the moves, and the inventory account with the stock's value.
TEST_P(StockBooks, RandomChangesKeepStockAndTheInventoryAccountExact)
{
    // Seeded per backend, so each run replays the same sixty steps.
    std::mt19937 random(GetParam() == Backend::Sqlite ? 5u : 9u);
    const std::vector<std::string> items{newItem("Bolt", {{"cost_price", "0.35"}}), newItem("Nut"),
                                         newItem("Rebar", {{"unit", "kg"}})};
    const std::vector<std::string> warehouses{newWarehouse("Main", true), newWarehouse("Overflow")};
    // Keyed by item index and warehouse index, in thousandths, so 1.234 units is 1234 and all
    // comparisons stay in integers.
    std::map<std::pair<std::size_t, std::size_t>, long> model; // thousandths
    std::vector<std::pair<std::string, std::vector<std::tuple<std::size_t, std::size_t, long>>>> sales;
    // Formats thousandths with three decimals, e.g. 12499 as 12.499.
    const auto quantityText = [](long milli) { return QString::number(milli / 1000.0, 'f', 3).toStdString(); };
    const auto total = [&](std::size_t i) { return model[{i, 0}] + model[{i, 1}]; };

    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        const auto i = random() % items.size();
        const auto w = random() % warehouses.size();
        // From 500 to 12499 thousandths, i.e. 0.5 to 12.499 units.
        const long quantity = 500 + static_cast<long>(random() % 12000);
        const auto q = quantityText(quantity);
        const QString wid = QString::fromStdString(warehouses[w]);
        // Two of the six choices receive; one each issues, transfers, sells and voids.
        switch (random() % 6) {
        case 0:
        case 1: {
            // random() % 5000 / 100.0 gives 0.00 to 49.99, so unit costs run from 1.00 to 50.99.
            const auto cost = QString::number(1 + random() % 5000 / 100.0, 'f', 2);
            const auto reply = adjust(items[i], "increase", q.c_str(), {{"unitCost", cost}, {"warehouseId", wid}});
            ASSERT_EQ(reply.status, 201) << reply.body;
            model[{i, w}] += quantity;
            break;
        }
        case 2: {
            const auto reply = adjust(items[i], "decrease", q.c_str(), {{"warehouseId", wid}, {"reason", "expired"}});
            // An issue larger than the chosen warehouse holds must fail with 422 and leave the
            // model unchanged.
            ASSERT_EQ(reply.status, (model[{i, w}] >= quantity ? 201 : 422)) << reply.body;
            if (reply.status == 201) {
                model[{i, w}] -= quantity;
            }
            break;
        }
        case 3: {
            // With two warehouses, 1 − w is always the other one.
            const auto other = QString::fromStdString(warehouses[1 - w]);
            const auto reply = adjust(items[i], "transfer", q.c_str(),
                                      {{"warehouseId", wid}, {"toWarehouseId", other}, {"reason", "transfer"}});
            ASSERT_EQ(reply.status, (model[{i, w}] >= quantity ? 201 : 422)) << reply.body;
            if (reply.status == 201) {
                model[{i, w}] -= quantity;
                model[{i, 1 - w}] += quantity;
            }
            break;
        }
        case 4: {
            const auto reply = createInvoice({productLine(q.c_str(), "10", "0", "fixed", 5, items[i])}, "unpaid");
            // A sale may draw on both warehouses, so it fails only when the item's total is short.
            ASSERT_EQ(reply.status, total(i) >= quantity ? 201 : 422) << reply.body;
            if (reply.status == 201) {
                // The default warehouse first, then the other.
                std::vector<std::tuple<std::size_t, std::size_t, long>> taken;
                long left = quantity;
                // Index 0 is main, created with true. Selling 5.000 with 2.000 in main and 4.000
                // in Overflow takes 2.000 then 3.000, and each part is kept so a void can restore
                // it.
                for (std::size_t from : {std::size_t{0}, std::size_t{1}}) {
                    const auto part = std::min(left, model[{i, from}]);
                    if (part > 0) {
                        model[{i, from}] -= part;
                        taken.emplace_back(i, from, part);
                        left -= part;
                    }
                }
                sales.emplace_back(reply.data("_id"), taken);
            }
            break;
        }
        default: {
            // With no sale left to void, the step changes nothing but is still checked below.
            if (sales.empty()) {
                break;
            }
            const auto at = random() % sales.size();
            // Voiding puts back exactly the parts the sale took from each warehouse, then drops
            // the sale so it cannot be voided twice.
            const auto reply = in("PATCH", "/api/invoices/" + sales[at].first + "/void", {{"reason", "test"}});
            ASSERT_EQ(reply.status, 200) << reply.body;
            for (const auto &[item, from, part] : sales[at].second) {
                model[{item, from}] += part;
            }
            sales.erase(sales.begin() + static_cast<long>(at));
        }
        }
        for (std::size_t k = 0; k < items.size(); ++k) {
            const auto record = item(items[k]);
            // The service's decimal quantities are scaled by 1000 and rounded before comparing
            // with the model's thousandths.
            EXPECT_EQ(std::lround(record.value("quantity").toDouble() * 1000), total(k)) << "item " << k;
            for (std::size_t h = 0; h < warehouses.size(); ++h) {
                const auto held =
                    record.value("warehouseStock").toObject().value(QString::fromStdString(warehouses[h]));
                EXPECT_EQ(std::lround(held.toDouble() * 1000), (model[{k, h}])) << "item " << k << " warehouse " << h;
            }
        }
        expectStockBooksAgree();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, StockBooks, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
