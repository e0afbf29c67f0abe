/*
 * Pins the display text of amounts, counts and dates. Each parameterised case pairs an input with
 * the exact string expected. The plain tests cover month headings, ISO round trips, and which
 * calendar day an instant falls on in a given zone.
 */
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"

#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

struct MoneyCase {
    double amount;
    const char *money;   // formatMoney(amount, "AED")
    const char *compact; // formatCompactMoney(amount, "AED")
};

class MoneyText : public testing::TestWithParam<MoneyCase> {};

TEST_P(MoneyText, GroupsWithTwoDecimals)
{
    EXPECT_EQ(formatMoney(GetParam().amount, QStringLiteral("AED")), QString::fromUtf8(GetParam().money));
    EXPECT_EQ(formatCompactMoney(GetParam().amount, QStringLiteral("AED")), QString::fromUtf8(GetParam().compact));
}

// The compact form starts only at 1000: 999.999 rounds to 1,000.00 but stays in full because its
// value is below 1000, while 1000 itself becomes 1.0K. Negative amounts stay in full form, and
// -0.001 shows as 0.00 with no minus sign.
INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyText,
    testing::Values(MoneyCase{1234.5, "AED 1,234.50", "AED 1.2K"}, MoneyCase{0, "AED 0.00", "AED 0.00"},
                    MoneyCase{999.999, "AED 1,000.00", "AED 1,000.00"}, MoneyCase{1000, "AED 1,000.00", "AED 1.0K"},
                    MoneyCase{1234567.891, "AED 1,234,567.89", "AED 1.2M"},
                    MoneyCase{1.005, "AED 1.00", "AED 1.00"}, // 1.00499… in binary
                    MoneyCase{-1234.5, "AED -1,234.50", "AED -1,234.50"}, MoneyCase{-0.001, "AED 0.00", "AED 0.00"},
                    MoneyCase{-2500000, "AED -2,500,000.00", "AED -2,500,000.00"}));

TEST(MoneyText, AmountsAndCountsUseTheSameGrouping)
{
    EXPECT_EQ(formatAmount(98765.4), QStringLiteral("98,765.40"));
    EXPECT_EQ(formatCount(1234567), QStringLiteral("1,234,567"));
    // Counts are rounded to whole numbers, so 12.6 gives 13.
    EXPECT_EQ(formatCount(12.6), QStringLiteral("13"));
    EXPECT_EQ(formatMoney(12, QStringLiteral("USD")), QStringLiteral("USD 12.00"));
}

struct DateCase {
    const char *iso;
    const char *shown;
};

class DateText : public testing::TestWithParam<DateCase> {};

TEST_P(DateText, ShowsTwoDigitDayShortMonthAndYear)
{
    EXPECT_EQ(formatDate(QString::fromUtf8(GetParam().iso)), QString::fromUtf8(GetParam().shown));
}

// Text that does not parse as a real date, including 30 February, comes back unchanged, and empty
// text stays empty.
INSTANTIATE_TEST_SUITE_P(Dates, DateText,
                         testing::Values(DateCase{"2025-03-05", "05 Mar 2025"}, DateCase{"2024-02-29", "29 Feb 2024"},
                                         DateCase{"2024-12-31", "31 Dec 2024"}, DateCase{"", ""},
                                         DateCase{"not a date", "not a date"}, DateCase{"2025-02-30", "2025-02-30"}));

TEST(DateText, MonthHeadingsAndRoundTrip)
{
    EXPECT_EQ(formatMonth(QDate(2025, 3, 1)), QStringLiteral("Mar 2025"));
    EXPECT_EQ(isoDate(QDate(2025, 1, 9)), QStringLiteral("2025-01-09"));
    EXPECT_EQ(parseIsoDate(u"2025-01-09"), QDate(2025, 1, 9));
}

TEST(DateText, ServiceTimestampsShowTheLocalDay)
{
    // 22:30 UTC may already be the next day in the machine's zone, so the expected date is worked
    // out through toLocalTime rather than written down.
    const QDateTime instant(QDate(2025, 3, 4), QTime(22, 30), Qt::UTC);
    EXPECT_EQ(parseIsoDate(instant.toString(Qt::ISODateWithMs)), instant.toLocalTime().date());
}

// A document made just after midnight in Dubai (UTC+4) belongs to that day,
// not to the UTC day before: the VAT period depends on it.
struct MidnightCase {
    QTime utcTime;
    const char *dubaiDate;
};

class TodayAtMidnight : public testing::TestWithParam<MidnightCase> {};

TEST_P(TodayAtMidnight, IsTheLocalCalendarDay)
{
    const QDateTime instant(QDate(2025, 3, 31), GetParam().utcTime, Qt::UTC);
    EXPECT_EQ(calendarDate(instant, QTimeZone("Asia/Dubai")), QString::fromUtf8(GetParam().dubaiDate));
}

// Dubai is UTC+4, so 20:00:00 UTC on 31 March is local midnight on 1 April, while one second
// earlier is still 31 March.
INSTANTIATE_TEST_SUITE_P(Boundary, TodayAtMidnight,
                         testing::Values(MidnightCase{QTime(19, 59, 59), "2025-03-31"},
                                         MidnightCase{QTime(20, 0, 0), "2025-04-01"},
                                         MidnightCase{QTime(23, 59, 0), "2025-04-01"}));

TEST(Today, IsTheSystemLocalDateAsIsoText)
{
    // Reading the date on both sides of today() keeps the test right even when it runs across
    // midnight.
    const QString before = calendarDate(QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
    const QString now = today();
    const QString after = calendarDate(QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
    EXPECT_TRUE(now == before || now == after) << now.toStdString();
}

} // namespace
