/*
 * Exercises CustomSelect, a popup choice list, placed in a form row with two options for a
 * credit-limit action. The tests check that the shown text is the matching option's label or a
 * placeholder, that mouse and keyboard choices close the popup and emit changed with the option's
 * value, and that the chosen row is flagged through ChoiceDelegate::ChosenRole. They also check
 * that a long list is capped in height and scrolled to the chosen row, that a disabled control
 * stays shut, and that the form label becomes its accessible name.
 */
#include "core/controls/ChoiceDelegate.h"
#include "core/controls/CustomSelect.h"

#include <QAccessible>
#include <QFormLayout>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

class Select : public testing::Test {
protected:
    Select()
    {
        window.resize(600, 500);
        auto *form = new QFormLayout(&window);
        // No value is set here, so until a test calls setValue the control shows its placeholder.
        select = new CustomSelect(&window);
        select->setOptions({{QStringLiteral("warn"), QStringLiteral("Warn only")},
                            {QStringLiteral("block"), QStringLiteral("Block")}});
        form->addRow(QStringLiteral("Credit Limit Action"), select);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QListWidget *list() const { return select->list(); }

    QWidget window;
    CustomSelect *select = nullptr;
};

// The value to set, the text the control should then show, and whether the placeholder state is
// expected.
struct ShownCase {
    const char *value;
    const char *shown;
    bool placeholder;
};

class SelectShows : public Select, public testing::WithParamInterface<ShownCase> {};

TEST_P(SelectShows, TheLabelOfTheMatchingOptionElseThePlaceholder)
{
    select->setValue(QString::fromUtf8(GetParam().value));
    EXPECT_EQ(select->text(), QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(select->showsPlaceholder(), GetParam().placeholder);
}

// "Block" matches the label but not the value "block" and still gets the placeholder, so lookup is
// by exact, case-sensitive value; an empty or unknown value also falls back to "Select…".
INSTANTIATE_TEST_SUITE_P(Values, SelectShows,
                         testing::Values(ShownCase{"block", "Block", false}, ShownCase{"", "Select…", true},
                                         ShownCase{"Block", "Select…", true}, ShownCase{"delete", "Select…", true}));

TEST_F(Select, ChoosingWithTheMouseCallsOnChangeClosesAndMarksTheChoice)
{
    QSignalSpy changed(select, &CustomSelect::changed);
    select->setValue(QStringLiteral("warn"));
    QTest::mouseClick(select, Qt::LeftButton);
    ASSERT_TRUE(select->isOpen());
    // On opening, the current value "warn" is the only row marked chosen.
    EXPECT_TRUE(list()->item(0)->data(ChoiceDelegate::ChosenRole).toBool());
    EXPECT_FALSE(list()->item(1)->data(ChoiceDelegate::ChosenRole).toBool());
    // visualItemRect is in viewport coordinates, so the click is sent to the viewport at the
    // centre of the second row.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(1)).center());
    EXPECT_FALSE(select->isOpen());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("block"));
    EXPECT_EQ(select->text(), QStringLiteral("Block"));
}

TEST_F(Select, KeyboardOpensMovesChoosesAndEscapes)
{
    QSignalSpy changed(select, &CustomSelect::changed);
    select->setFocus();
    QTest::keyClick(select, Qt::Key_Space);
    ASSERT_TRUE(select->isOpen());
    // Escape goes to the list, because the open popup has focus, and focus must then return to the
    // closed control.
    QTest::keyClick(list(), Qt::Key_Escape);
    EXPECT_FALSE(select->isOpen());
    EXPECT_TRUE(select->hasFocus());

    QTest::keyClick(select, Qt::Key_Return);
    // One Down and then Return yields "block", the second option, and changed is emitted only once
    // across both openings.
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("block"));
}

TEST_F(Select, LongListsScrollBeyond240Pixels)
{
    QStringList many;
    for (int i = 1; i <= 40; ++i)
        many << QStringLiteral("Warehouse %1").arg(i);
    // The forty options are built from plain strings, so "Warehouse 40" names the last one.
    select->setOptions(textOptions(many));
    select->setValue(QStringLiteral("Warehouse 40"));
    select->open();
    // The list may be no taller than 244 pixels, which forces a scroll bar with forty rows. The
    // last row must lie inside the viewport, so opening scrolls to the chosen option.
    EXPECT_LE(list()->height(), 244);
    EXPECT_TRUE(list()->verticalScrollBar()->isVisible());
    EXPECT_TRUE(list()->viewport()->rect().intersects(list()->visualItemRect(list()->item(39))));
}

TEST_F(Select, DisabledDoesNotOpen)
{
    select->setEnabled(false);
    QTest::mouseClick(select, Qt::LeftButton);
    EXPECT_FALSE(select->isOpen());
}

TEST_F(Select, ItsAccessibleNameIsTheFormLabel)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(select);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Credit Limit Action"));
}

} // namespace
