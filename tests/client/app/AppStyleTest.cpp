/*
 * Tests two things: the function that keeps only the style rules whose selectors can match widgets
 * carrying known roles, and AppStyle, which gives the application a reduced sheet while the path
 * is an entry screen and the whole sheet once any other screen is followed. The parameterized
 * cases compare exact output text, so they also fix the output format: selectors, the opening
 * brace right after them, the body, then a newline per kept rule. The AppStyle test changes the
 * process-wide sheet of qApp and puts the earlier one back at its end.
 */
#include "app/AppStyle.h"
#include "core/theme/StyleSheetSubset.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tamarel;

namespace {

// The name becomes the test's name through the generator lambda of the instantiation; sheet and
// expected are read as UTF-8.
struct SubsetCase {
    const char *name;
    const char *sheet;
    const char *expected;
};

class StyleSheetForRoles : public testing::TestWithParam<SubsetCase> {};

TEST_P(StyleSheetForRoles, KeepsWhatTheRolesCanMatchInOrder)
{
    // Only "muted" and "primary" are known here, so a selector naming any other role, such as
    // "sidebar", "pill" or "toast", is dropped.
    const QSet<QString> roles{QStringLiteral("muted"), QStringLiteral("primary")};
    EXPECT_EQ(core::styleSheetForRoles(QString::fromUtf8(GetParam().sheet), roles),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StyleSheetForRoles,
    testing::Values(
        SubsetCase{"GenericRulesStay", "QWidget { color: red; }\nQLabel:disabled { color: grey; }",
                   "QWidget{ color: red; }\nQLabel:disabled{ color: grey; }\n"},
        SubsetCase{"OtherRolesGo", "QLabel[role=\"muted\"] { a: 1; } QFrame[role=\"sidebar\"] { b: 2; }",
                   "QLabel[role=\"muted\"]{ a: 1; }\n"},
        SubsetCase{"AnAncestorsRoleCounts",
                   "QFrame[role=\"sidebar\"] QWidget { c: 3; } QWidget QLabel[role=\"muted\"] { d: 4; }",
                   "QWidget QLabel[role=\"muted\"]{ d: 4; }\n"},
        SubsetCase{"SelectorsOfOneRuleAreSorted",
                   "*[role=\"pill\"], QPushButton[role=\"primary\"]:hover, QLabel { e: 5; }",
                   "QPushButton[role=\"primary\"]:hover, QLabel{ e: 5; }\n"},
        SubsetCase{
            "EveryRoleOfASelectorMustBeKnown",
            "QFrame[role=\"toast\"] QLabel[role=\"muted\"] { f: 6; } QFrame[role=\"primary\"][kind=\"x\"] { g: 7; }",
            "QFrame[role=\"primary\"][kind=\"x\"]{ g: 7; }\n"},
        SubsetCase{"CommentsGoEvenWithBraces", "/* QFrame { x } */ QLabel { h: 8; } /* [role=\"muted\"] */\n/* open",
                   "QLabel{ h: 8; }\n"}),
    [](const testing::TestParamInfo<SubsetCase> &param) { return std::string(param.param.name); });

TEST(AppStyle, CarriesTheEntryRulesUntilAnotherScreenAndThenTheWholeSheetForGood)
{
    // The sheet is global to the application shared by every test in the run, so it is saved here
    // and restored at the end.
    const QString previous = qApp->styleSheet();
    const QString sheet = QStringLiteral("QLabel { color: red; }\nQLabel[role=\"authTitle\"] { font-size: 24px; }\n"
                                         "QFrame[role=\"sidebar\"] { background: navy; }\n");
    app::AppStyle style(*qApp);
    style.setSheet(sheet);
    // The sidebar rule can only appear once the whole sheet is in place, so its presence tells
    // whole from reduced.
    const auto carriesSidebar = [] { return qApp->styleSheet().contains(QStringLiteral("sidebar")); };
    // Before any follow, setSheet already installs the entry subset: the authTitle rule is in, the
    // sidebar rule is out.
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("authTitle")));
    EXPECT_FALSE(carriesSidebar());

    // Entry paths, including one with a query and the invitation link with its token, all keep the
    // reduced sheet.
    for (const char *entry :
         {"/", "/?redirect=%2FItems", "/Signup", "/forgot-password", "/invitations/accept?token=t"}) {
        style.follow(QString::fromUtf8(entry));
        EXPECT_FALSE(style.isWhole()) << entry;
    }
    // "/Home" is not an entry screen, so the whole sheet is installed, byte for byte.
    style.follow(QStringLiteral("/Home"));
    EXPECT_TRUE(style.isWhole());
    EXPECT_EQ(qApp->styleSheet(), sheet);
    // Going back to an entry path keeps the whole sheet: the switch happens once and is not
    // undone.
    style.follow(QStringLiteral("/"));
    EXPECT_EQ(qApp->styleSheet(), sheet);

    // A change of palette keeps the whole sheet.
    const QString dark = sheet + QStringLiteral("QWidget { background: black; }\n");
    // After the switch, a new sheet goes in whole, not reduced.
    style.setSheet(dark);
    EXPECT_EQ(qApp->styleSheet(), dark);
    qApp->setStyleSheet(previous);
}

// A public invoice link, the organization setup path and an unknown path are all outside the entry
// set.
TEST(AppStyle, PublicDocumentsAreNotEntryScreens)
{
    EXPECT_TRUE(app::isEntryScreen(QStringLiteral("/")));
    EXPECT_FALSE(app::isEntryScreen(QStringLiteral("/invoice/public/abc")));
    EXPECT_FALSE(app::isEntryScreen(QStringLiteral("/organizations/create")));
    EXPECT_FALSE(app::isEntryScreen(QStringLiteral("/no/such/place")));
}

} // namespace
