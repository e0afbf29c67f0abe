#include "server/inventory/MovingAverage.h"
#include "server/inventory/PriceLists.h"
#include "server/inventory/StockStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tamarel::server::inventory;

// Worked examples of the moving average, each a sequence of receipts (positive
// quantity, unit cost in fils) and issues (negative quantity), with the value
// each issue takes and what is left. Quantities in thousandths.
struct Step {
    Milli quantity;
    std::int64_t unitCost; // receipts only
    std::int64_t issued;   // issues only: the value that leaves
};
struct Worked {
    const char *name;
    std::vector<Step> steps;
    ItemStock left;
    std::int64_t averageLeft;
};

class MovingAverageExamples : public testing::TestWithParam<Worked> {};

TEST_P(MovingAverageExamples, IssuesTakeTheAverageOfTheMoment)
{
    ItemStock stock;
    for (const auto &step : GetParam().steps) {
        if (step.quantity > 0) {
            stock.value += receiptValue(step.quantity, step.unitCost);
            stock.quantity += step.quantity;
        } else {
            const auto value = issueValue(stock, -step.quantity, 0);
            EXPECT_EQ(value, step.issued);
            stock.value -= value;
            stock.quantity += step.quantity;
        }
    }
    EXPECT_EQ(stock.quantity, GetParam().left.quantity);
    EXPECT_EQ(stock.value, GetParam().left.value);
    EXPECT_EQ(averageUnitCost(stock, 0), GetParam().averageLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MovingAverageExamples,
    testing::Values(
        // 10 at 5.00 and 10 at 7.00 average 6.00; 5 out cost 30.00.
        Worked{"TwoReceiptsThenAnIssue", {{10000, 500, 0}, {10000, 700, 0}, {-5000, 0, 3000}}, {15000, 9000}, 600},
        // 4 at 1.00, 2 out, 2 more at 4.00: the average becomes 2.50.
        Worked{"ReceiptAfterAnIssue",
               {{4000, 100, 0}, {-2000, 0, 200}, {2000, 400, 0}, {-1000, 0, 250}},
               {3000, 750},
               250},
        // Thirds: 10.00 for 3 units; one out takes 3.33, the next 3.34 (half of 6.67, rounded), the last the rest.
        Worked{"ThirdsLeaveNoFilsBehind",
               {{1000, 334, 0}, {2000, 333, 0}, {-1000, 0, 333}, {-1000, 0, 334}, {-1000, 0, 333}},
               {0, 0},
               0},
        // Fractions of a unit: 2.5 kg at 4.00, 0.75 kg out.
        Worked{"KilogramsInThousandths", {{2500, 400, 0}, {-750, 0, 300}}, {1750, 700}, 400},
        // Everything out takes exactly the value held, whatever rounding came before.
        Worked{"LastOutTakesTheRest", {{7000, 143, 0}, {-3000, 0, 429}, {-4000, 0, 572}}, {0, 0}, 0}),
    [](const auto &example) { return std::string(example.param.name); });

TEST(MovingAverage, BeyondWhatIsHeldTheRestGoesAtTheAverageOrTheFallback)
{
    EXPECT_EQ(issueValue({2000, 1000}, 3000, 0), 1500) << "2 held at 5.00, 1 more at the same average";
    EXPECT_EQ(issueValue({0, 0}, 2000, 250), 500) << "nothing held: the cost price";
    EXPECT_EQ(issueValue({-1000, -250}, 1000, 300), 300) << "already below zero: the cost price";
}

TEST(StockStatus, ClassesMeetWithoutAGap)
{
    struct Case {
        Milli quantity;
        Milli reorderPoint;
        const char *status;
    };
    for (const auto &c : std::vector<Case>{{0, 0, "out"},
                                           {-1, 5000, "out"},
                                           {0, 10000, "out"},
                                           {1, 10000, "low_stock"},
                                           {10000, 10000, "low_stock"},
                                           {10001, 10000, "in_stock"},
                                           {1, 0, "in_stock"},
                                           {999999, 0, "in_stock"}}) {
        EXPECT_EQ(stockStatus(c.quantity, c.reorderPoint), c.status) << c.quantity << " / " << c.reorderPoint;
    }
}

TEST(StockStatus, ValueIsAtCostNeverAtTheSellingPrice)
{
    EXPECT_EQ(stockValue({3000, 1800}, 999), 1800) << "the moving average's value";
    EXPECT_EQ(stockValue({3000, 0}, 1250), 3750) << "no value recorded: the cost price";
    EXPECT_EQ(stockValue({0, 0}, 1250), 0);
}

TEST(PriceRules, MarkupsMarkdownsAndOtherCurrencies)
{
    struct Case {
        const char *name;
        PriceRule rule;
        std::int64_t selling;
        std::int64_t base;
        std::int64_t price;
    };
    for (const auto &c : std::vector<Case>{
             {"ten per cent up", {true, 100000, 0}, 1999, 1999, 2199},
             {"fixed five down", {false, -500, 0}, 1999, 1999, 1499},
             {"fixed markdown beyond the price stops at zero", {false, -5000, 0}, 1999, 1999, 0},
             {"a whole markdown", {true, -1000000, 0}, 1999, 1999, 0},
             {"US dollars at 3.6725", {true, 0, 367250000}, 1999, 544, 544},
             {"US dollars with a markup", {true, 100000, 367250000}, 10000, 2723, 2995},
         }) {
        const auto base = basePriceIn(c.rule, c.selling);
        EXPECT_EQ(base, c.base) << c.name;
        EXPECT_EQ(adjustedPrice(c.rule, base), c.price) << c.name;
    }
}

} // namespace
