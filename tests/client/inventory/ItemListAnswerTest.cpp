// The catalogue's rows read from the answer's bytes against the same items read
// as records by the record rules.

#include "inventory/items/ItemListAnswer.h"
#include "inventory/items/ItemMatcher.h"
#include "inventory/items/StockStatus.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tamarel;
using inventory::itemRowsFromAnswer;

namespace {

// Items as the service and older records may send them: numbers as numbers or
// text, codes that are numbers, escapes, nested stock, missing fields.
const QJsonArray kItems{
    QJsonObject{{"_id", "i1"},
                {"name", "Copper Cable \"4mm\" \\ Ø"},
                {"item_code", "CC-4"},
                {"brand", "Ducab"},
                {"type", "goods"},
                {"quantity", 5},
                {"reorder_point", 10},
                {"selling_price", 19.99},
                {"warehouseStock", QJsonObject{{"wh-1", 5}}}},
    QJsonObject{{"_id", "i2"},
                {"name", "Service call"},
                {"sku", 1200},
                {"code", 1.5},
                {"type", "service"},
                {"quantity", "7"},
                {"selling_price", " 12.5 "}},
    QJsonObject{{"_id", "i3"},
                {"itemName", "Line\nbreak\t\u00e9"},
                {"item_code", QJsonValue()},
                {"brand", 3},
                {"quantity", "not a number"},
                {"reorder_point", "4"},
                {"tags", QJsonArray{"a]", QJsonObject{{"name", "inner"}}}}},
    QJsonObject{{"_id", "i4"}, {"name", true}, {"code", QJsonArray{}}, {"quantity", 61}, {"reorder_point", 10}},
    QJsonObject{},
};

// Wraps kItems in a success envelope as compact JSON, reads it with itemRowsFromAnswer, and checks
// each row against the record helpers applied to the same object, so the byte reader and the
// record reader agree on odd values and on the empty object at the end.
TEST(ItemListAnswer, RowsReadAsTheirRecordsAreRead)
{
    const QByteArray answer =
        QJsonDocument(QJsonObject{{"success", true}, {"data", kItems}}).toJson(QJsonDocument::Compact);
    const QList<inventory::ItemRow> rows = itemRowsFromAnswer(answer);
    // One row per item, in the answer's order.
    ASSERT_EQ(rows.size(), kItems.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject item = kItems[i].toObject();
        const inventory::ItemRow &row = rows[i];
        // Each row must also keep the whole record, equal to the source object.
        EXPECT_EQ(row.record(), item) << i;
        EXPECT_EQ(row.key.candidates, inventory::itemSearchKey(item).candidates) << i;
        EXPECT_EQ(row.brand, item.value(u"brand").toString().toLower()) << i;
        EXPECT_EQ(row.quantity, inventory::decimalOf(item.value(u"quantity"))) << i;
        EXPECT_EQ(row.reorderPoint, inventory::decimalOf(item.value(u"reorder_point"))) << i;
        EXPECT_EQ(row.sellingPrice, inventory::decimalOf(item.value(u"selling_price"))) << i;
        // A service row is NotStocked; any other row gets its status from its quantity and reorder
        // point, and the result must match stockStatusOf() on the record.
        const auto status =
            row.service ? inventory::StockStatus::NotStocked : inventory::stockStatus(row.quantity, row.reorderPoint);
        EXPECT_EQ(status, inventory::stockStatusOf(item)) << i;
    }
}

// Each answer is broken in a different way: cut off, trailing text, a missing colon, an invalid
// escape, data as an object, no data, and empty. Each must give no rows at all, never part of a
// list.
TEST(ItemListAnswer, AnAnswerThatIsNotAWholeListGivesNoRows)
{
    const char *answers[] = {
        R"({"data":[{"name":"a"},{"name":"b)",
        R"({"data":[{"name":"a"}]} trailing)",
        R"({"data":[{"name" "a"}]})",
        R"({"data":[{"name":"a\q"}]})",
        R"({"data":{"name":"a"}})",
        R"({"success":true})",
        "",
    };
    for (const char *answer : answers)
        EXPECT_TRUE(itemRowsFromAnswer(QByteArray(answer)).isEmpty()) << answer;
}

} // namespace
