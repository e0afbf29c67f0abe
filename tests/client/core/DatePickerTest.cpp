/*
 * Drives the date picker inside a shown, active window. setValue takes ISO text, and the field
 * shows "dd Mon yyyy" or a placeholder. A click, Return or Space opens a calendar popup whose
 * month, selected day and today mark are checked, and picking a day emits changed with zero-padded
 * ISO text and closes it. The tests also cover popup placement near the window's right edge and
 * the Sunday-first month arithmetic.
 */
#include "core/controls/AppDatePicker.h"
#include "core/controls/PopupPanel.h"
#include "core/date/Dates.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

class DatePicker : public testing::Test {
protected:
    // The window must be active before the tests send clicks and keys. The picker is a 200-wide
    // field placed at 40, 40.
    DatePicker()
    {
        window.resize(800, 600);
        picker = new AppDatePicker(&window);
        picker->setGeometry(40, 40, 200, 34);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    CalendarPanel *calendar() const { return picker->calendar(); }

    QWidget window;
    AppDatePicker *picker = nullptr;
};

TEST_F(DatePicker, OpensOnTheMonthOfALeapDayWithTheDayMarked)
{
    picker->setValue(QStringLiteral("2024-02-29"));
    EXPECT_EQ(picker->text(), QStringLiteral("29 Feb 2024"));
    QTest::mouseClick(picker, Qt::LeftButton);
    ASSERT_TRUE(picker->isOpen());
    EXPECT_EQ(calendar()->heading(), QStringLiteral("February 2024"));
    EXPECT_TRUE(calendar()->dayButton(29)->property("selected").toBool());
    EXPECT_FALSE(calendar()->dayButton(28)->property("selected").toBool());
    EXPECT_EQ(calendar()->dayButton(30), nullptr);
    // 1 Feb 2024 was a Thursday: four blank cells (Su Mo Tu We) before it.
    auto *layout = static_cast<QGridLayout *>(calendar()->layout()->itemAt(1)->layout());
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    layout->getItemPosition(layout->indexOf(calendar()->dayButton(1)), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(column, 4);
}

TEST_F(DatePicker, MonthNavigationCrossesYearEnds)
{
    picker->setValue(QStringLiteral("2024-12-15"));
    picker->open();
    QTest::mouseClick(calendar()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(calendar()->heading(), QStringLiteral("January 2025"));
    // The selection stays 15 December, so 15 January is not marked.
    EXPECT_FALSE(calendar()->dayButton(15)->property("selected").toBool());
    QTest::mouseClick(calendar()->previousButton(), Qt::LeftButton);
    QTest::mouseClick(calendar()->previousButton(), Qt::LeftButton);
    EXPECT_EQ(calendar()->heading(), QStringLiteral("November 2024"));
}

TEST_F(DatePicker, ClickingADayGivesTwoDigitIsoTextAndCloses)
{
    QSignalSpy changed(picker, &AppDatePicker::changed);
    picker->setValue(QStringLiteral("2025-03-20"));
    picker->open();
    QTest::mouseClick(calendar()->dayButton(5), Qt::LeftButton);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("2025-03-05"));
    EXPECT_FALSE(picker->isOpen());
    EXPECT_EQ(picker->text(), QStringLiteral("05 Mar 2025"));
}

TEST_F(DatePicker, EmptyShowsThePlaceholderAndOpensOnTodayMarked)
{
    EXPECT_EQ(picker->text(), QStringLiteral("Select date"));
    EXPECT_TRUE(picker->showsPlaceholder());
    picker->open();
    const QDate now = parseIsoDate(today());
    EXPECT_EQ(calendar()->month(), CalendarMonth::of(now));
    EXPECT_TRUE(calendar()->dayButton(now.day())->property("today").toBool());
}

TEST_F(DatePicker, KeyboardOpensMovesAcrossMonthsPicksAndEscapes)
{
    QSignalSpy changed(picker, &AppDatePicker::changed);
    picker->setValue(QStringLiteral("2024-12-31"));
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Return);
    ASSERT_TRUE(picker->isOpen());
    QTest::keyClick(calendar(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isOpen());
    EXPECT_TRUE(changed.isEmpty());

    QTest::keyClick(picker, Qt::Key_Space);
    // Right from 31 December moves to 1 January, crossing into the next month. Down then moves one
    // week to 8 January, and Return picks that day.
    QTest::keyClick(calendar(), Qt::Key_Right);
    EXPECT_EQ(calendar()->heading(), QStringLiteral("January 2025"));
    QTest::keyClick(calendar(), Qt::Key_Down);
    QTest::keyClick(calendar(), Qt::Key_Return);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("2025-01-08"));
}

TEST_F(DatePicker, ADisabledPickerDoesNotOpen)
{
    picker->setEnabled(false);
    QTest::mouseClick(picker, Qt::LeftButton);
    EXPECT_FALSE(picker->isOpen());
}

struct EdgeCase {
    int fieldLeft;
    bool alignedRight;
};

class DatePickerEdge : public DatePicker, public testing::WithParamInterface<EdgeCase> {};

TEST_P(DatePickerEdge, AlignsToTheFieldsRightEdgeNearTheWindowsRightEdge)
{
    picker->setGeometry(GetParam().fieldLeft, 40, 150, 34);
    picker->open();
    const QPoint fieldLeft = picker->mapToGlobal(QPoint(0, 0));
    const QRect popup = picker->popup()->geometry();
    // At left 531 only 269 pixels remain, so the popup's right edge lines up with the field's
    // right edge instead.
    if (GetParam().alignedRight) {
        EXPECT_EQ(popup.left() + popup.width(), fieldLeft.x() + picker->width());
    } else {
        EXPECT_EQ(popup.left(), fieldLeft.x());
    }
    // In every case the popup opens below the field's bottom edge.
    EXPECT_GT(popup.top(), fieldLeft.y() + picker->height() - 1);
}

// The window is 800 wide: a field left of 530 leaves exactly 270.
INSTANTIATE_TEST_SUITE_P(Edges, DatePickerEdge,
                         testing::Values(EdgeCase{40, false}, EdgeCase{530, false}, EdgeCase{531, true},
                                         EdgeCase{640, true}));

TEST(CalendarMonth, WeeksStartOnSunday)
{
    EXPECT_EQ(weekdayInitials(),
              (QStringList{QStringLiteral("Su"), QStringLiteral("Mo"), QStringLiteral("Tu"), QStringLiteral("We"),
                           QStringLiteral("Th"), QStringLiteral("Fr"), QStringLiteral("Sa")}));
    // leadingBlanks is the weekday of the first day, counted from Sunday as 0.
    EXPECT_EQ((CalendarMonth{2023, 10}.leadingBlanks()), 0); // 1 Oct 2023: Sunday
    EXPECT_EQ((CalendarMonth{2023, 9}.leadingBlanks()), 5);  // 1 Sep 2023: Friday
    EXPECT_EQ((CalendarMonth{2024, 2}.days()), 29);
}

} // namespace
