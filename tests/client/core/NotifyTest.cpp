/*
 * Drives toasts through a Notifier whose timers run on a ManualClock and a ToastHost over a
 * 900×600 window, then checks placement, merging of repeats, per-kind lifetimes and dismissal. The
 * notifier raises and removes toasts by id, and the host keeps a view per id, so a null viewOf
 * means that toast is gone. Time moves only in clock.advance, which makes every expiry exact to
 * the millisecond.
 */
#include "ManualClock.h"
#include "core/notify/Notifier.h"
#include "core/notify/ToastHost.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

class Toasts : public testing::Test {
protected:
    Toasts()
    {
        window.resize(900, 600);
        window.show();
    }

    // Collects the text of every label in a toast's view in findChildren order, which the kind
    // test expects to be the kind label, the close mark, then the message.
    QStringList shownTexts(int id) const
    {
        QStringList texts;
        if (ToastView *view = host.viewOf(id)) {
            for (const QLabel *label : view->findChildren<QLabel *>())
                texts << label->text();
        }
        return texts;
    }

    // Members are built top to bottom, so the clock exists before the notifier takes its schedule
    // and the window before the host is built on it; the host is also destroyed before the window.
    ManualClock clock;
    Notifier notifier{nullptr, clock.schedule()};
    QWidget window;
    ToastHost host{notifier, &window, 56};
};

// A page's buttons at the top right (an editor's "Issue Invoice") stay clear of
// the stack; a button further down the page does not push it.
TEST_F(Toasts, TheStackStartsBelowThePagesButtonsAtTheTop)
{
    QPushButton issue(QStringLiteral("Issue Invoice →"), &window);
    // The first button spans y 70 to 106 near the top right, while the second sits at 420, well
    // down the page.
    issue.setGeometry(window.width() - 180, 70, 160, 36);
    QPushButton further(QStringLiteral("Add Line"), &window);
    further.setGeometry(window.width() - 180, 420, 160, 36);
    issue.show();
    further.show();

    const int id = notifier.success(QStringLiteral("Item created successfully!"));
    ToastView *view = host.viewOf(id);
    ASSERT_NE(view, nullptr);
    const QRect toast(view->mapTo(&window, QPoint(0, 0)), view->size());
    EXPECT_FALSE(toast.intersects(issue.geometry()));
    EXPECT_GT(toast.top(), issue.geometry().bottom());
    EXPECT_LT(toast.bottom(), further.geometry().top());

    // Gone from the page, the button no longer moves the stack.
    issue.hide();
    // place is called directly to make the host work out the stack again after the button hides.
    host.place();
    EXPECT_LT(view->mapTo(&window, QPoint(0, 0)).y(), issue.geometry().bottom());
}

TEST_F(Toasts, TwoRaisedTogetherBothShowAndTheErrorOutlivesTheSuccess)
{
    const int saved = notifier.success(QStringLiteral("Invoice issued"));
    const int failed = notifier.error(QStringLiteral("Failed to send e-mail"));
    ASSERT_NE(saved, failed);
    ASSERT_TRUE(host.viewOf(saved) && host.viewOf(failed));
    EXPECT_TRUE(host.viewOf(saved)->isVisible());
    EXPECT_TRUE(host.viewOf(failed)->isVisible());

    // Stacked in the top-right corner below the navigation bar, the newer below the older.
    const QRect first(host.viewOf(saved)->mapTo(&window, QPoint(0, 0)), host.viewOf(saved)->size());
    const QRect second(host.viewOf(failed)->mapTo(&window, QPoint(0, 0)), host.viewOf(failed)->size());
    EXPECT_GT(first.top(), 56);
    EXPECT_GT(second.top(), first.bottom());
    // The newer toast sits at most 16 pixels under the older one, and both share a right edge
    // within 40 pixels of the window's.
    EXPECT_LE(second.top() - first.bottom(), 16);
    EXPECT_EQ(first.right(), second.right());
    EXPECT_GT(first.right(), window.width() - 40);
    EXPECT_LT(first.right(), window.width());

    // A success lasts 3000 ms and an error 5000 ms, so at 3000 only the error remains; 2000 more
    // removes it, after which the host itself hides.
    clock.advance(3000);
    EXPECT_EQ(host.viewOf(saved), nullptr);
    ASSERT_NE(host.viewOf(failed), nullptr);
    EXPECT_TRUE(host.viewOf(failed)->isVisible());
    clock.advance(2000);
    EXPECT_TRUE(notifier.toasts().isEmpty());
    EXPECT_FALSE(host.isVisible());
}

TEST_F(Toasts, TheSameMessageRaisedAgainShowsOnceForItsFullTime)
{
    notifier.error(QStringLiteral("Failed to save"));
    clock.advance(4000);
    const int again = notifier.error(QStringLiteral("Failed to save"));
    notifier.error(QStringLiteral("Failed to load"));
    notifier.success(QStringLiteral("Failed to save"));
    // Toasts merge only when kind and text both match: the repeated "Failed to save" error merges,
    // while a different text or a success with the same text each make a new toast.
    ASSERT_EQ(notifier.toasts().size(), 3) << "one toast per kind and message";
    // The id the repeat returned names the first toast in the list.
    EXPECT_EQ(notifier.toasts().first().id, again);
    // Raised again at 4000 ms, the error runs a fresh 5000 ms, so it is still shown at 8000 and
    // gone at 9000 instead of at 5000.
    clock.advance(4000);
    ASSERT_NE(host.viewOf(again), nullptr) << "the repeat restarts its time";
    clock.advance(1000);
    EXPECT_EQ(host.viewOf(again), nullptr);
}

TEST_F(Toasts, AClickAnywhereOnAToastDismissesIt)
{
    const int first = notifier.info(QStringLiteral("Sync finished"));
    const int second = notifier.warning(QStringLiteral("Stock is low"));
    // The last label is the message, not the close mark, so this shows that a click on the body
    // dismisses the toast.
    auto *message = host.viewOf(first)->findChildren<QLabel *>().last();
    QTest::mouseClick(message, Qt::LeftButton);
    EXPECT_EQ(host.viewOf(first), nullptr);
    ASSERT_NE(host.viewOf(second), nullptr);
    // The remaining toast moves up into the freed place.
    QTRY_COMPARE(host.viewOf(second)->mapTo(&window, QPoint(0, 0)).y(), host.mapTo(&window, QPoint(0, 0)).y());
    notifier.dismiss(second);
    notifier.dismiss(second); // twice is harmless
    EXPECT_TRUE(notifier.toasts().isEmpty());
}

TEST_F(Toasts, FollowTheWindowWhenItResizes)
{
    const int id = notifier.success(QStringLiteral("Saved"));
    // The host follows the resize without any call to place.
    window.resize(1200, 600);
    const QRect placed(host.viewOf(id)->mapTo(&window, QPoint(0, 0)), host.viewOf(id)->size());
    EXPECT_GT(placed.right(), 1200 - 40);
    EXPECT_LT(placed.right(), 1200);
}

struct KindCase {
    ToastKind kind;
    const char *label;
    int durationMs;
};

class ToastKinds : public Toasts, public testing::WithParamInterface<KindCase> {};

TEST_P(ToastKinds, ShowLabelInCapitalsMessageAndCloseForTheirTime)
{
    const int id = notifier.show(GetParam().kind, QStringLiteral("Payment recorded"));
    EXPECT_EQ(shownTexts(id), (QStringList{QString::fromUtf8(GetParam().label).toUpper(), QStringLiteral("×"),
                                           QStringLiteral("Payment recorded")}));
    EXPECT_EQ(host.viewOf(id)->property("kind").toString(), QString::fromUtf8(GetParam().label).toLower());
    // One millisecond short of its duration the toast is still there, and the final millisecond
    // removes it, which pins each duration exactly.
    clock.advance(GetParam().durationMs - 1);
    EXPECT_NE(host.viewOf(id), nullptr);
    clock.advance(1);
    EXPECT_EQ(host.viewOf(id), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ToastKinds,
                         testing::Values(KindCase{ToastKind::Success, "Success", 3000},
                                         KindCase{ToastKind::Error, "Error", 5000},
                                         KindCase{ToastKind::Warning, "Warning", 4000},
                                         KindCase{ToastKind::Info, "Info", 3500}));

TEST(Notify, IsOneNotifierForTheProgram)
{
    // notify() returns the same object on every call.
    EXPECT_EQ(&notify(), &notify());
}

} // namespace
