// The statement screens driven through their widgets against a live service.
#include "OrganizationFixture.h"

#include "core/controls/AppDatePicker.h"
#include "kit/list/StateBox.h"
#include "kit/period/PeriodBar.h"
#include "reports/statements/BalanceSheetScreen.h"
#include "reports/statements/TrialBalanceScreen.h"

#include <QLabel>
#include <QPushButton>

using namespace tamarel;
using reports::StatementModel;

namespace {

// Opens the trial balance and balance sheet screens on a live service and checks them only through
// their labels and their period bar. Each test shows the screen and waits for its statement model
// to leave Loading. It then drives the period bar and checks that the model is Loading again at
// once, before any answer arrives.
class StatementViewTest : public OrganizationTest {
protected:
    // Matches whole label text exactly, and only on labels that would be visible once the screen
    // is shown, so text in a hidden panel does not count.
    static bool shows(QWidget &screen, const QString &text)
    {
        for (QLabel *label : screen.findChildren<QLabel *>()) {
            if (label->isVisibleTo(&screen) && label->text() == text)
                return true;
        }
        return false;
    }
};

TEST_F(StatementViewTest, APickedDateFetchesAtOnceAndAnEmptyPeriodSaysSo)
{
    reports::TrialBalanceScreen screen(context());
    screen.resize(1280, 800);
    screen.show();
    // Showing the screen starts the first fetch straight away, so the loading text is present
    // before any answer.
    EXPECT_TRUE(shows(screen, QStringLiteral("Loading trial balance…")));
    ASSERT_TRUE(waitUntil([&] { return screen.model()->state() != StatementModel::State::Loading; }));
    EXPECT_TRUE(shows(screen, QStringLiteral("No journal entries found")));
    EXPECT_TRUE(shows(screen, QStringLiteral("No transactions in this period or accounts not seeded yet.")));
    EXPECT_TRUE(shows(screen, QStringLiteral("✓ Entries are balanced — total debits equal total credits")))
        << "the balance line shows once data is present";

    auto *period = screen.findChild<kit::PeriodBar *>();
    ASSERT_NE(period, nullptr);
    // Emitting the calendar's picked signal plays the part of a click. The model must already be
    // Loading when the emit returns, with the date stored as an ISO string.
    Q_EMIT period->startPicker()->calendar()->picked(QDate(2001, 1, 1));
    EXPECT_EQ(screen.model()->state(), StatementModel::State::Loading) << "no Apply needed";
    EXPECT_EQ(screen.model()->start(), QStringLiteral("2001-01-01"));
    EXPECT_TRUE(shows(screen, QStringLiteral("Loading trial balance…")));
    // Waits for the second fetch as well, so the test ends with no request in flight.
    ASSERT_TRUE(waitUntil([&] { return screen.model()->state() != StatementModel::State::Loading; }));
}

TEST_F(StatementViewTest, AsOfScreenHasOneDateAndApplyFetchesAgain)
{
    reports::BalanceSheetScreen screen(context());
    screen.resize(800, 600);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return screen.model()->state() != StatementModel::State::Loading; }));
    auto *period = screen.findChild<kit::PeriodBar *>();
    ASSERT_NE(period, nullptr);
    // An as-of screen builds its period bar with no start picker and offers only a single date.
    EXPECT_EQ(period->startPicker(), nullptr);
    EXPECT_TRUE(shows(screen, QStringLiteral("As of")));
    period->applyButton()->click();
    EXPECT_EQ(screen.model()->state(), StatementModel::State::Loading);
    ASSERT_TRUE(waitUntil([&] { return screen.model()->state() != StatementModel::State::Loading; }));
    EXPECT_EQ(screen.exportButton()->accessibleName(), QStringLiteral("Export"));
}

} // namespace
