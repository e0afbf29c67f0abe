// Item rules as tables: the matcher, stock status, group prefixes.

#include "inventory/items/ItemFormModel.h"
#include "inventory/items/ItemMatcher.h"
#include "inventory/items/ItemUnits.h"
#include "inventory/items/StockStatus.h"

#include <gtest/gtest.h>

using namespace tamarel::inventory;

namespace {

// One matcher case: a single field set on the item, the search text and the expected result.
struct MatchCase {
    const char *field, *value, *search;
    bool matches;
};
class Matcher : public testing::TestWithParam<MatchCase> {};

TEST_P(Matcher, SubstringOrAnchoredWildcard)
{
    // The item carries only the one field, so a match can come from nowhere else.
    const QJsonObject item{{QString::fromUtf8(GetParam().field), QString::fromUtf8(GetParam().value)}};
    EXPECT_EQ(itemMatches(item, QString::fromUtf8(GetParam().search)), GetParam().matches);
}

// From the cases: "ab*9" matches "AB-0009" regardless of case but not "XAB-9", so a wildcard
// search must match from the first character, while plain "ab" matches "XAB-9" anywhere; an empty
// search matches; "  ROD " is trimmed; "." is literal, so "a.b" misses "axb"; a brand is not
// searched.
INSTANTIATE_TEST_SUITE_P(
    Items, Matcher,
    testing::Values(MatchCase{"item_code", "AB-0009", "ab*9", true}, MatchCase{"item_code", "XAB-9", "ab*9", false},
                    MatchCase{"item_code", "XAB-9", "ab", true}, MatchCase{"name", "Steel Rod", "", true},
                    MatchCase{"name", "Steel Rod", "  ROD ", true}, MatchCase{"sku", "a.b", "a.*", true},
                    MatchCase{"sku", "axb", "a.b", false}, MatchCase{"code", "PIPE-20", "*20", true},
                    MatchCase{"itemName", "Cement", "cem*", true}, MatchCase{"brand", "Cement", "cem", false}));

// q is the quantity on hand and r the reorder point.
struct StatusCase {
    double q, r;
    StockStatus status;
};
class Stock : public testing::TestWithParam<StatusCase> {};

TEST_P(Stock, FirstRuleThatHolds)
{
    EXPECT_EQ(stockStatus(GetParam().q, GetParam().r), GetParam().status);
}

// Cases: 0 of 0 is Out; 1000 with reorder 0 is Ok; 5 of 10 is Critical but 6 is Low; 61 of 10 is
// Over but 60 is Ok; a negative quantity is Out.
INSTANTIATE_TEST_SUITE_P(Items, Stock,
                         testing::Values(StatusCase{0, 0, StockStatus::Out}, StatusCase{1000, 0, StockStatus::Ok},
                                         StatusCase{5, 10, StockStatus::Critical}, StatusCase{6, 10, StockStatus::Low},
                                         StatusCase{61, 10, StockStatus::Over}, StatusCase{60, 10, StockStatus::Ok},
                                         StatusCase{-2, 10, StockStatus::Out}));

TEST(StockText, QuantityUnitAndStatus)
{
    // Quantity and reorder point may be numbers or text; with no unit the text says "units".
    EXPECT_EQ(stockListText({{"quantity", 6}, {"reorder_point", "10"}, {"unit", "box"}}), "6 box · below reorder");
    EXPECT_EQ(stockListText({{"quantity", "4"}, {"reorder_point", 2}}), "4 units · in stock");
    EXPECT_EQ(stockListText({}), "Out of stock");
    // A service is never out of stock.
    EXPECT_EQ(stockListText({{"type", "service"}, {"quantity", 0}}), "Service");
    // A service is NotStocked whatever its quantity.
    EXPECT_EQ(stockStatusOf({{"type", "service"}}), StockStatus::NotStocked);
}

// The name gives each generated test its suffix.
struct ValueCase {
    const char *name;
    QJsonObject item;
    double value;
};
class StockValue : public testing::TestWithParam<ValueCase> {};

TEST_P(StockValue, AtCostNeverAtTheSellingPrice)
{
    EXPECT_DOUBLE_EQ(stockValueOf(GetParam().item), GetParam().value);
}

// Precedence shown by the cases: a stockValue figure wins (120); otherwise quantity ×
// purchaseAvgCost (10 × 4 = 40) comes before cost_price; otherwise quantity × cost_price, read
// from text too (10 × 5 = 50); a negative quantity is worth 0. The selling price is never used.
INSTANTIATE_TEST_SUITE_P(
    Items, StockValue,
    testing::Values(ValueCase{"service_figure", {{"stockValue", 120}, {"quantity", 10}, {"selling_price", 99}}, 120},
                    ValueCase{"average_cost",
                              {{"quantity", 10}, {"purchaseAvgCost", 4}, {"cost_price", 5}, {"selling_price", 9}},
                              40},
                    ValueCase{"cost_price", {{"quantity", 10}, {"cost_price", "5"}, {"selling_price", 9}}, 50},
                    ValueCase{"nothing_on_hand", {{"quantity", -3}, {"cost_price", 5}}, 0}),
    [](const testing::TestParamInfo<ValueCase> &param) { return std::string(param.param.name); });

TEST(ItemUnits, HourIsOffered)
{
    const auto &units = itemUnits();
    // Units are pairs whose first member is the code checked here.
    EXPECT_TRUE(std::any_of(units.begin(), units.end(), [](const auto &unit) { return unit.first == u"hour"; }));
}

struct PrefixCase {
    const char *code, *prefix;
    bool takesOver;
};
class Prefix : public testing::TestWithParam<PrefixCase> {};

TEST_P(Prefix, OnlyEmptyOrUntouchedCodesAreReplaced)
{
    EXPECT_EQ(ItemFormModel::prefixTakesOver(GetParam().code, GetParam().prefix), GetParam().takesOver);
}

// An empty code or a bare "EL-" is replaced by either prefix; "EL-100" keeps its typed suffix; a
// lowercase "el-" and a two-part "A-B-" are not taken as bare prefixes, so they stay.
INSTANTIATE_TEST_SUITE_P(Items, Prefix,
                         testing::Values(PrefixCase{"", "EL", true}, PrefixCase{"EL-", "EL", true},
                                         PrefixCase{"EL-", "FUR", true}, PrefixCase{"EL-100", "FUR", false},
                                         PrefixCase{"el-", "FUR", false}, PrefixCase{"A-B-", "FUR", false}));

} // namespace
