// Lists page 20 rows at a time (or as many as the screen says), say which rows
// they show with the right noun for one and many, and offer page buttons.
#include "kit/list/Paging.h"
#include "kit/list/CountText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using tamarel::kit::Paging;

namespace {

// shownPage is the page after clamping to the valid range. first is the zero-based index of the
// first row shown, and end is one past the last.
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

// Worked cases: for 57 rows on page 2, first is 20 and end is 40, shown as 21–40. There are three
// pages (57 / 20 rounded up), so page 9 clamps to 3 and page 0 clamps to 1. Twenty rows make
// exactly one page, so page 2 clamps to 1. Zero rows give an empty text.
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
    // Lowering the count after choosing a page clamps again: 25 rows make two pages, so page 3
    // falls back to 2.
    paging.setCount(25);
    EXPECT_EQ(paging.page(), 2);
    EXPECT_EQ(paging.text(), QStringLiteral("Showing 21–25 of 25"));
}

TEST(ListPagingTest, CountsSayOneInvoiceAndManyInvoices)
{
    const QString one = QStringLiteral("invoice");
    const QString many = QStringLiteral("invoices");
    EXPECT_EQ(tamarel::kit::countText(0, one, many), QStringLiteral("0 invoices"));
    EXPECT_EQ(tamarel::kit::countText(1, one, many), QStringLiteral("1 invoice"));
    EXPECT_EQ(tamarel::kit::countText(2, one, many), QStringLiteral("2 invoices"));
    // Counts of a thousand or more get a thousands separator.
    EXPECT_EQ(tamarel::kit::countText(1200, one, many), QStringLiteral("1,200 invoices"));

    Paging paging;
    // With 200 rows per page, 950 rows make five pages, so page 5 has first 800 and end 950, shown
    // as 801–950.
    paging.setPageSize(200);
    paging.setNoun(one, many);
    paging.setCount(1);
    EXPECT_EQ(paging.text(), QStringLiteral("Showing 1–1 of 1 invoice"));
    paging.setCount(950);
    paging.setPage(5);
    EXPECT_EQ(paging.text(), QStringLiteral("Showing 801–950 of 950 invoices"));
}

struct PagesCase {
    int current, pages;
    QList<int> buttons; // 0: a gap
};
class PageButtons : public testing::TestWithParam<PagesCase> {};

TEST_P(PageButtons, FirstNeighboursAndLastWithGaps)
{
    EXPECT_EQ(Paging::pageButtons(GetParam().current, GetParam().pages), GetParam().buttons);
}

// Worked cases: page 5 of 9 shows the first page, a gap, pages 4–6, a gap, then the last. Page 1
// of 9 shows 1–4, a gap, then 9. Page 4 of 6 shows 1, then a gap standing for page 2 alone, then
// 3–6.
INSTANTIATE_TEST_SUITE_P(Kit, PageButtons,
                         testing::Values(PagesCase{1, 1, {1}}, PagesCase{3, 5, {1, 2, 3, 4, 5}},
                                         PagesCase{1, 9, {1, 2, 3, 4, 0, 9}}, PagesCase{3, 9, {1, 2, 3, 4, 0, 9}},
                                         PagesCase{5, 9, {1, 0, 4, 5, 6, 0, 9}}, PagesCase{8, 9, {1, 0, 6, 7, 8, 9}},
                                         PagesCase{4, 6, {1, 0, 3, 4, 5, 6}}));

} // namespace
