/*
 * Drives a SearchSelect with four currency options inside a shown, active window, using real key
 * and mouse events. The tests check which options stay visible while the user types, which value
 * gets chosen and announced through the changed signal, where focus goes, and which accessible
 * names are set. The fixture builds the form row and waits for the window to become active,
 * because focus and key delivery depend on it. shownValues observes filtering through item
 * visibility in the list widget.
 */
#include "core/controls/SearchSelect.h"
#include "core/controls/ChoiceDelegate.h"

#include <QAccessible>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

// A few currencies as the base currency picker lists them.
class SearchSelectTest : public testing::Test {
protected:
    SearchSelectTest()
    {
        window.resize(600, 500);
        auto *form = new QFormLayout(&window);
        select = new SearchSelect(QStringLiteral("Search currency…"), &window);
        // Each option is a value and a label, and the label holds both the code and the name, so
        // one search text can match either part.
        select->setOptions({{QStringLiteral("AED"), QStringLiteral("AED — United Arab Emirates Dirham")},
                            {QStringLiteral("EUR"), QStringLiteral("EUR — Euro")},
                            {QStringLiteral("MAD"), QStringLiteral("MAD — Moroccan Dirham")},
                            {QStringLiteral("USD"), QStringLiteral("USD — US Dollar")}});
        // AED starts chosen, so Escape can be shown to leave it unchanged and the keyboard test
        // can move from AED to the next match.
        select->setValue(QStringLiteral("AED"));
        form->addRow(QStringLiteral("Base Currency"), select);
        window.show();
        window.activateWindow();
        // googletest forbids fatal assertions in a constructor, so a window that never activates
        // is reported but the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Returns the ValueRole of every row that is not hidden, in row order, so an empty search
    // yields all four codes in the order given to setOptions.
    QStringList shownValues() const
    {
        QStringList values;
        for (int row = 0; row < select->list()->count(); ++row) {
            if (!select->list()->item(row)->isHidden())
                values << select->list()->item(row)->data(ChoiceDelegate::ValueRole).toString();
        }
        return values;
    }

    QWidget window;
    SearchSelect *select = nullptr;
};

// Text typed into the search box, and the values expected to stay visible, in list order.
struct SearchCase {
    const char *typed;
    QStringList shown;
};

class SearchSelectFinds : public SearchSelectTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(SearchSelectFinds, TheOptionsWhoseLabelHoldsTheSearchByCodeOrName)
{
    select->open();
    QTest::keyClicks(select->searchBox(), QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(shownValues(), GetParam().shown);
    // The no-results indicator must be visible exactly when nothing matches, so only the "yen"
    // case shows it.
    EXPECT_EQ(select->noResults()->isVisible(), GetParam().shown.isEmpty());
}

// The cases show that matching ignores case ("usd" finds "USD — US Dollar"), can hit the name part
// ("dirham" finds two labels), and drops surrounding spaces: the label has one space before "Euro"
// and none after, so "  Euro " matches only once trimmed.
INSTANTIATE_TEST_SUITE_P(Searches, SearchSelectFinds,
                         testing::Values(SearchCase{"", {"AED", "EUR", "MAD", "USD"}}, SearchCase{"usd", {"USD"}},
                                         SearchCase{"dirham", {"AED", "MAD"}}, SearchCase{"  Euro ", {"EUR"}},
                                         SearchCase{"yen", {}}));

TEST_F(SearchSelectTest, TheKeyboardOpensSearchesAndChooses)
{
    QSignalSpy changed(select, &SearchSelect::changed);
    select->setFocus();
    // Space on the focused, closed control opens it, and focus then has to reach the search box
    // before typing can filter.
    QTest::keyClick(select, Qt::Key_Space);
    ASSERT_TRUE(select->isOpen());
    EXPECT_TRUE(QTest::qWaitFor([&] { return select->searchBox()->hasFocus(); }));
    QTest::keyClicks(select->searchBox(), QStringLiteral("dirham"));
    // The chosen AED is the current row; Down moves to the next match.
    QTest::keyClick(select->searchBox(), Qt::Key_Down);
    QTest::keyClick(select->searchBox(), Qt::Key_Return);
    EXPECT_FALSE(select->isOpen());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("MAD"));
    EXPECT_EQ(select->text(), QStringLiteral("MAD — Moroccan Dirham"));
    EXPECT_TRUE(select->hasFocus());

    // Opened again, the search starts empty; Enter takes the first match.
    QTest::keyClick(select, Qt::Key_Return);
    ASSERT_TRUE(select->isOpen());
    EXPECT_TRUE(select->searchBox()->text().isEmpty());
    // Only "USD — US Dollar" contains "us", so the current MAD row is filtered out and Return must
    // take the first visible match instead.
    QTest::keyClicks(select->searchBox(), QStringLiteral("us"));
    QTest::keyClick(select->searchBox(), Qt::Key_Return);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(select->value(), QStringLiteral("USD"));
}

// Return with no visible match keeps the popup open and emits nothing, and Escape then closes it
// with the value still AED.
TEST_F(SearchSelectTest, EscapeOrASearchWithoutMatchesChoosesNothing)
{
    QSignalSpy changed(select, &SearchSelect::changed);
    select->open();
    QTest::keyClicks(select->searchBox(), QStringLiteral("yen"));
    QTest::keyClick(select->searchBox(), Qt::Key_Return);
    EXPECT_TRUE(select->isOpen());
    QTest::keyClick(select->searchBox(), Qt::Key_Escape);
    EXPECT_FALSE(select->isOpen());
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(select->value(), QStringLiteral("AED"));
}

TEST_F(SearchSelectTest, DisabledDoesNotOpen)
{
    // A disabled control ignores the click, and the popup stays shut.
    select->setEnabled(false);
    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_FALSE(select->isOpen());
}

// The control's accessible name comes from the form row's label, while the search box's name is
// the text passed to the constructor.
TEST_F(SearchSelectTest, ItsAccessibleNameIsTheFormLabel)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(select);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Base Currency"));
    EXPECT_EQ(select->searchBox()->accessibleName(), QStringLiteral("Search currency…"));
}

} // namespace
