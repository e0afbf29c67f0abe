/*
 * Checks that the origin text of a purchase order selects its VAT rate, in ten-thousandths of a
 * percent.
 */
#include "common/money/PurchaseLines.h"

#include <QString>

#include <gtest/gtest.h>

using namespace tamarel::money;

namespace {

struct OriginCase {
    const char *origin;
    std::int64_t rate; // percent, ten-thousandths
};

class PurchaseOrderOrigins : public testing::TestWithParam<OriginCase> {};

TEST_P(PurchaseOrderOrigins, GiveTheOrdersVatRate)
{
    EXPECT_EQ(purchaseOrderVatRate(purchaseOrderOrigin(QString::fromUtf8(GetParam().origin))), GetParam().rate)
        << GetParam().origin;
}

// Case and spaces are ignored, so "FREE   zone" and "freezone" are zero-rated. A hyphen is not
// ignored, so "free-zone", like empty text, gets 5 %.
INSTANTIATE_TEST_SUITE_P(Table, PurchaseOrderOrigins,
                         testing::Values(OriginCase{"", 50000}, OriginCase{"Mainland", 50000},
                                         OriginCase{"Free Zone", 0}, OriginCase{"FREE   zone", 0},
                                         OriginCase{"freezone", 0}, OriginCase{"free-zone", 50000},
                                         OriginCase{"Overseas", 0}));

} // namespace
