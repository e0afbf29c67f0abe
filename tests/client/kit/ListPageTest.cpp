// The kit's list page, table, drawer and export saving as a user meets them:
// a list never claims unsaved changes, a narrow table scrolls instead of
// crushing its columns, a drawer is never drawn under its list, and a file
// that could not be written is never reported as saved.
#include "kit/list/ListPage.h"
#include "core/guard/FormGuard.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "core/notify/Notifier.h"
#include "kit/drawer/DetailDrawer.h"
#include "kit/files/SaveExport.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/PillStrip.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace tamarel;

namespace {

// A window whose screens stay alive when another is shown: a form with its
// guard, and a list page.
class LeavingAList : public testing::Test {
protected:
    // Both screens are parented to the stacked widget, so showing one never destroys the other.
    // The constructor waits for the window to be exposed, so later key clicks reach real, visible
    // editors. The FormGuard is built last, once the form and its editor exist; the lambda it
    // receives calls its continuation with true at once, without waiting.
    LeavingAList()
    {
        form = new QWidget(&screens);
        name = new QLineEdit(form);
        (new QVBoxLayout(form))->addWidget(name);
        list = new kit::ListPage(QStringLiteral("Invoices"), QStringLiteral("Issue, send and track"), &screens);
        search = list->addSearch(QStringLiteral("Search invoice # or customer…"));
        screens.addWidget(form);
        screens.addWidget(list);
        screens.resize(900, 600);
        screens.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&screens));
        // The handle is kept in a member for the fixture's whole life, so the form stays under
        // guard in every test.
        handle = std::make_unique<core::FormGuard>(
            guard, form, [](std::function<void(bool)> done) { done(true); }, true);
    }

    // Wraps a screen switch as an action handed to the guard, so the guard decides whether the
    // switch runs. The lambda captures this and the screen pointer, so it must not outlive the
    // fixture.
    core::UnsavedChangesGuard::Action show(QWidget *screen)
    {
        return [this, screen] { screens.setCurrentWidget(screen); };
    }

    // Members are destroyed in reverse order, so handle goes first while guard and the form still
    // exist, and guard goes last.
    core::UnsavedChangesGuard guard;
    QStackedWidget screens;
    // These raw pointers are owned by screens through Qt parenting and are never deleted here.
    QWidget *form = nullptr;
    QLineEdit *name = nullptr;
    kit::ListPage *list = nullptr;
    QLineEdit *search = nullptr;
    std::unique_ptr<core::FormGuard> handle;
};

TEST_F(LeavingAList, AListPageNeverAsksAboutUnsavedChangesNotEvenAfterDiscarding)
{
    QTest::keyClicks(name, QStringLiteral("Gulf Star"));
    ASSERT_TRUE(guard.dirty());
    // With the edited form current, attempt must hold the switch and open the modal. discard then
    // runs the held action, which the next assert confirms by the list being current.
    guard.attempt(show(list));
    ASSERT_TRUE(guard.modalOpen()) << "the edited form asks";
    guard.discard();
    ASSERT_EQ(screens.currentWidget(), list);

    QTest::keyClicks(search, QStringLiteral("INV-1"));
    EXPECT_FALSE(guard.dirty()) << "typing into the list's search is no edit of the hidden form";
    EXPECT_FALSE(guard.hasDraft()) << "nothing offers to save a draft from a list";
    int left = 0;
    // Counts how often the action runs: with nothing dirty, attempt must run it once, right away.
    guard.attempt([&] { ++left; });
    EXPECT_EQ(left, 1) << "the list is left at once";
    EXPECT_FALSE(guard.modalOpen());
}

TEST_F(LeavingAList, AFormLeftWithChangesHasThemAgainWhenShownAgain)
{
    QTest::keyClicks(name, QStringLiteral("Gulf Star"));
    // A search result opens the list without asking.
    screens.setCurrentWidget(list);
    EXPECT_FALSE(guard.dirty()) << "the list holds no changes";
    int left = 0;
    guard.attempt([&] { ++left; });
    EXPECT_EQ(left, 1);

    // Showing the form again must bring its edits back. The test expects the dirty state to follow
    // whichever screen is current.
    screens.setCurrentWidget(form);
    EXPECT_TRUE(guard.dirty()) << "the form's own changes are still unsaved";
    EXPECT_TRUE(guard.hasDraft());
    guard.attempt([&] { ++left; });
    EXPECT_TRUE(guard.modalOpen());
    // left is still 1, so the second action was held behind the modal and never ran.
    EXPECT_EQ(left, 1);
}

// An invoice register's columns: number, customer (stretching) and amount.
std::unique_ptr<QStandardItemModel> invoiceRows()
{
    // Starts with zero rows and three columns, so the header labels fix the column count before
    // any row is appended. Each appended row supplies one item per column.
    auto model = std::make_unique<QStandardItemModel>(0, 3);
    model->setHorizontalHeaderLabels(
        {QStringLiteral("Invoice #"), QStringLiteral("Customer"), QStringLiteral("Amount")});
    // i runs from 0 to 2 and fills %1, so the numbers differ only in their last digit, giving
    // three rows.
    for (int i = 0; i < 3; ++i)
        model->appendRow({new QStandardItem(QStringLiteral("INV-2026-0000%1").arg(i)),
                          new QStandardItem(QStringLiteral("Gulf Star General Trading LLC")),
                          new QStandardItem(QStringLiteral("AED 12,450.00"))});
    return model;
}

TEST(KitDataTable, ANarrowTableScrollsSidewaysInsteadOfCrushingColumns)
{
    const auto model = invoiceRows();
    // The caller keeps the model alive for as long as the table that shows it.
    kit::DataTable table(QStringLiteral("Invoices"));
    table.setModel(model.get());
    // Column 1 stretches and never drops below 160 pixels, as the assertions below check.
    table.stretchColumn(1, 160);
    // 280 pixels is narrower than the number column plus 160 plus the amount, so a horizontal
    // scroll range must appear.
    table.resize(280, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    // The width is measured with the table's own font, so the check does not depend on the
    // platform's font.
    const int numberWidth = table.fontMetrics().horizontalAdvance(QStringLiteral("INV-2026-00000"));
    EXPECT_GE(table.columnWidth(0), numberWidth) << "the whole invoice number has room";
    EXPECT_GE(table.columnWidth(1), 160) << "the customer keeps its least width";
    EXPECT_GT(table.horizontalScrollBar()->maximum(), 0) << "the table scrolls sideways";

    table.resize(1200, 200);
    // A zero wait lets pending resize and layout events run before the scroll bar range is read.
    QTest::qWait(0);
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
    // A header exactly as long as the viewport means the columns fill it, with no gap and no
    // overflow.
    EXPECT_EQ(table.horizontalHeader()->length(), table.viewport()->width())
        << "the spare width goes to the stretching column";
    EXPECT_GT(table.columnWidth(1), 160);
}

TEST(KitDetailDrawer, ADockedDrawerStaysAboveWhatItsScreenAddsLaterAndReportsItsTabs)
{
    QWidget screen;
    screen.resize(900, 600);
    auto *drawer = new kit::DetailDrawer(QStringLiteral("Invoice details"), &screen);
    // Docked 500 wide on a 900×600 screen, the drawer sits at x = 900 − 500 = 400 and spans the
    // full height.
    drawer->dock(500);
    for (const QString &tab : {QStringLiteral("Overview"), QStringLiteral("Items"), QStringLiteral("History")})
        drawer->addTab(tab);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    EXPECT_EQ(drawer->geometry(), QRect(400, 0, 500, 600));

    // What a list draws after the drawer opened (a pager's page buttons) goes under it.
    auto *pageButton = new QPushButton(QStringLiteral("2"), &screen);
    pageButton->setGeometry(600, 560, 40, 30);
    pageButton->show();
    // Point (620, 575) lies inside both the button (600–640, 560–590) and the drawer (400–900).
    // Getting the drawer back means it stays on top even though the button was created after it.
    QWidget *hit = screen.childAt(620, 575);
    EXPECT_TRUE(hit == drawer || drawer->isAncestorOf(hit));

    QSignalSpy chosen(drawer, &kit::DetailDrawer::tabChosen);
    // Clicks the third push button inside the tab strip; the signal must carry index 2.
    QTest::mouseClick(drawer->tabs()->findChildren<QPushButton *>().at(2), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1);
    // chosen.first() is the argument list of the first emission, and its first() is the tab index.
    EXPECT_EQ(chosen.first().first().toInt(), 2);
    EXPECT_EQ(drawer->currentTab(), 2);
}

// The last notice raised.
core::Toast lastNotice()
{
    const auto &toasts = core::notify().toasts();
    // An empty list yields a default Toast, so callers can read kind and message without a check.
    return toasts.isEmpty() ? core::Toast{} : toasts.last();
}

TEST(KitSaveExport, ASavedFileSaysWhereItWentAndAnUnwritableOneIsAnError)
{
    // The temporary folder and everything in it are removed when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray bytes("\xEF\xBB\xBF\"Invoice #\"\r\n");
    const QString path = folder.filePath(QStringLiteral("invoices.csv"));
    EXPECT_TRUE(kit::writeExport(path, bytes));
    EXPECT_EQ(lastNotice().kind, core::ToastKind::Success);
    EXPECT_TRUE(lastNotice().message.contains(QDir::toNativeSeparators(path)));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold exactly the bytes given, with nothing added and nothing altered.
    EXPECT_EQ(written.readAll(), bytes);

    // A folder that is a file cannot be written, whoever runs the program.
    const QString unwritable = path + QStringLiteral("/customers.csv");
    EXPECT_FALSE(kit::writeExport(unwritable, bytes));
    EXPECT_EQ(lastNotice().kind, core::ToastKind::Error);
    EXPECT_TRUE(
        lastNotice().message.startsWith(QStringLiteral("Could not write ") + QDir::toNativeSeparators(unwritable)));
}

} // namespace
