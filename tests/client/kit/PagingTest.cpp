// Lists page 20 rows at a time and say which rows they show.
#include "kit/list/Paging.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using tamarel::kit::Paging;

namespace {

struct PageCase {
    int count;
    int page;
    int shownPage;
    int first;
    int end;
    const char *text;
};
class ListPaging : public testing::TestWithParam<PageCase> {};

TEST_P(ListPaging, ShowsTwentyRowsOfThePageAskedForWithinRange)
{
    Paging paging;
    paging.setCount(GetParam().count);
    paging.setPage(GetParam().page);
    EXPECT_EQ(paging.page(), GetParam().shownPage);
    EXPECT_EQ(paging.first(), GetParam().first);
    EXPECT_EQ(paging.end(), GetParam().end);
    EXPECT_EQ(paging.text(), QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Kit, ListPaging,
                         testing::Values(PageCase{0, 1, 1, 0, 0, ""}, PageCase{5, 1, 1, 0, 5, "Showing 1–5 of 5"},
                                         PageCase{20, 2, 1, 0, 20, "Showing 1–20 of 20"},
                                         PageCase{57, 2, 2, 20, 40, "Showing 21–40 of 57"},
                                         PageCase{57, 3, 3, 40, 57, "Showing 41–57 of 57"},
                                         PageCase{57, 9, 3, 40, 57, "Showing 41–57 of 57"},
                                         PageCase{57, 0, 1, 0, 20, "Showing 1–20 of 57"}));

TEST(ListPagingTest, APageBeyondTheRowsLeftByAFilterFallsBackToTheLast)
{
    Paging paging;
    paging.setCount(57);
    paging.setPage(3);
    paging.setCount(25);
    EXPECT_EQ(paging.page(), 2);
    EXPECT_EQ(paging.text(), QStringLiteral("Showing 21–25 of 25"));
}

} // namespace
