/*
 * Covers the country chooser and the phone field, along with the tables and helpers behind them.
 * CountrySelect shows a flag when closed and, when open, a searchable list whose rows carry flag,
 * name and calling code in ChoiceDelegate roles; the tests type into its search box and read which
 * rows are hidden. PhoneField pairs such a chooser with a number edit and joins them into one
 * international number, and the internationalNumber and isValidPhoneNumber helpers it uses are
 * also tested directly. The last tests check the flag, country and currency tables.
 */
#include "core/controls/ChoiceDelegate.h"
#include "core/controls/CountrySelect.h"
#include "core/controls/PhoneField.h"
#include "core/controls/PopupPanel.h"
#include "common/money/Currencies.h"
#include "core/phone/PhoneNumbers.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel::core;
using tamarel::money::Currency;
using tamarel::money::isoCurrencies;

namespace {

// Tests below rely on this order: the list keeps it and drops the valueless "Other" entry, so row
// 0 is AE, row 2 is GB and row 4 is Kosovo.
const QList<SelectOption> kCountries = {
    {QStringLiteral("AE"), QStringLiteral("United Arab Emirates")},
    {QStringLiteral("IN"), QStringLiteral("India")},
    {QStringLiteral("GB"), QStringLiteral("United Kingdom")},
    {QStringLiteral("SA"), QStringLiteral("Saudi Arabia")},
    {QString(), QStringLiteral("Other")},
    {QStringLiteral("XK"), QStringLiteral("Kosovo")},
};

class Countries : public testing::Test {
protected:
    Countries()
    {
        window.resize(700, 700);
        select = new CountrySelect(&window);
        select->setOptions(kCountries);
        select->move(20, 20);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Only rows that are not hidden count, because the search filters by hiding items rather than
    // removing them.
    QStringList shownRows() const
    {
        QStringList rows;
        for (int row = 0; row < select->list()->count(); ++row) {
            if (!select->list()->item(row)->isHidden())
                rows << select->list()->item(row)->text();
        }
        return rows;
    }

    QWidget window;
    CountrySelect *select = nullptr;
};

TEST_F(Countries, ShowTheFlagClosedAndRowsWithFlagNameAndCallingCodeOpen)
{
    // With no value, the closed chooser shows the globe.
    EXPECT_EQ(select->text(), QStringLiteral("🌐"));
    select->setValue(QStringLiteral("AE"));
    EXPECT_EQ(select->text(), QStringLiteral("🇦🇪"));
    QTest::mouseClick(select, Qt::LeftButton);
    ASSERT_TRUE(select->isOpen());
    EXPECT_EQ(shownRows().size(), 5) << "the entry without a value is left out";
    QListWidgetItem *uae = select->list()->item(0);
    EXPECT_EQ(uae->data(ChoiceDelegate::LeadingRole).toString(), QStringLiteral("🇦🇪"));
    EXPECT_EQ(uae->data(ChoiceDelegate::NoteRole).toString(), QStringLiteral("+971"));
    EXPECT_TRUE(uae->data(ChoiceDelegate::ChosenRole).toBool());
    EXPECT_EQ(select->list()->item(4)->data(ChoiceDelegate::NoteRole).toString(), QStringLiteral("+383"));
    // Focus reaches the search box after opening, possibly later, hence QTRY.
    QTRY_VERIFY(select->searchBox()->hasFocus());
    EXPECT_EQ(select->searchBox()->placeholderText(), QStringLiteral("Search country…"));
}

TEST_F(Countries, SearchMatchesAnywhereIgnoringCaseAndSaysNoResults)
{
    select->open();
    QTRY_VERIFY(select->searchBox()->hasFocus());
    QTest::keyClicks(select->searchBox(), QStringLiteral("UNITED"));
    // "UNITED" matches two names regardless of case, and "abia" matches inside a word.
    EXPECT_EQ(shownRows(), (QStringList{QStringLiteral("United Arab Emirates"), QStringLiteral("United Kingdom")}));
    select->searchBox()->clear();
    QTest::keyClicks(select->searchBox(), QStringLiteral("abia"));
    EXPECT_EQ(shownRows(), QStringList{QStringLiteral("Saudi Arabia")});
    // keyClicks appends, so the box now holds "abiazz", which matches nothing.
    QTest::keyClicks(select->searchBox(), QStringLiteral("zz"));
    EXPECT_TRUE(shownRows().isEmpty());
    EXPECT_TRUE(select->noResults()->isVisible());
    EXPECT_EQ(select->noResults()->text(), QStringLiteral("No results"));
}

TEST_F(Countries, ChoosingARowClosesAndClearsTheSearch)
{
    QSignalSpy changed(select, &CountrySelect::changed);
    select->open();
    QTRY_VERIFY(select->searchBox()->hasFocus());
    QTest::keyClicks(select->searchBox(), QStringLiteral("ind"));
    // After typing "ind" only India shows; Down moves to it and Return chooses it, which emits
    // changed once with its code.
    QTest::keyClick(select->searchBox(), Qt::Key_Down);
    QTest::keyClick(select->searchBox(), Qt::Key_Return);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("IN"));
    EXPECT_FALSE(select->isOpen());
    EXPECT_TRUE(select->searchBox()->text().isEmpty());

    select->open();
    QTest::mouseClick(select->list()->viewport(), Qt::LeftButton, {},
                      select->list()->visualItemRect(select->list()->item(2)).center());
    EXPECT_EQ(select->value(), QStringLiteral("GB"));
}

TEST_F(Countries, EscapeClosesAndClearsTheSearch)
{
    select->open();
    QTRY_VERIFY(select->searchBox()->hasFocus());
    QTest::keyClicks(select->searchBox(), QStringLiteral("sau"));
    QTest::keyClick(select->searchBox(), Qt::Key_Escape);
    EXPECT_FALSE(select->isOpen());
    EXPECT_TRUE(select->searchBox()->text().isEmpty());
}

struct PlaceCase {
    int fieldTop;
    bool below;
};

class CountryListPlace : public Countries, public testing::WithParamInterface<PlaceCase> {};

// Five rows need 5 × 42 + 60 = 270 pixels below the field.
TEST_P(CountryListPlace, OpensBelowWhenThereIsRoomElseAbove)
{
    // The field moves within the window, and the popup is compared with it in global coordinates
    // through mapToGlobal.
    select->move(20, GetParam().fieldTop);
    select->open();
    EXPECT_EQ(select->opensBelow(), GetParam().below);
    const QRect field(select->mapToGlobal(QPoint(0, 0)), select->size());
    const QRect popup = select->popup()->geometry();
    if (GetParam().below) {
        EXPECT_GT(popup.top(), field.bottom());
    } else {
        EXPECT_LT(popup.bottom(), field.top());
    }
}

// Fields at 20 and 380 have room below, while those at 450 and 620 do not, so their list opens
// above.
INSTANTIATE_TEST_SUITE_P(Places, CountryListPlace,
                         testing::Values(PlaceCase{20, true}, PlaceCase{380, true}, PlaceCase{450, false},
                                         PlaceCase{620, false}));

struct NumberCase {
    const char *region;
    const char *typed;
    const char *international;
    bool valid;
};

class PhoneNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(PhoneNumbers, TypedNumbersBecomeInternationalAndAreChecked)
{
    const QString international =
        internationalNumber(QString::fromUtf8(GetParam().region), QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(international, QString::fromUtf8(GetParam().international));
    EXPECT_EQ(isValidPhoneNumber(international), GetParam().valid);
}

// Spaces, dashes and the national leading zero are dropped before the calling code is prefixed, so
// "050-123-4567" in AE gives +971501234567, while the Italian case keeps its 0 (+390612345678).
// The short "50 123" still converts but fails validation, and empty input gives empty text that is
// not valid.
INSTANTIATE_TEST_SUITE_P(Numbers, PhoneNumbers,
                         testing::Values(NumberCase{"AE", "50 123 4567", "+971501234567", true},
                                         NumberCase{"AE", "050-123-4567", "+971501234567", true},
                                         NumberCase{"AE", "04 331 2345", "+97143312345", true},
                                         NumberCase{"AE", "50 123", "+97150123", false},
                                         NumberCase{"IT", "06 1234 5678", "+390612345678", true},
                                         NumberCase{"GB", "020 7183 8750", "+442071838750", true},
                                         NumberCase{"AE", "", "", false}));

TEST(PhoneField, SplitsAStoredNumberAndWritesItBack)
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *field = new PhoneField(&window);
    form->addRow(QStringLiteral("Mobile"), field);
    window.show();
    // The form's row label becomes the number edit's accessible name.
    EXPECT_EQ(field->numberEdit()->accessibleName(), QStringLiteral("Mobile"));
    // AE is the country before any value is set.
    EXPECT_EQ(field->countrySelect()->value(), QStringLiteral("AE"));

    // A stored number is split: +44 picks GB, the remaining digits fill the edit without spaces,
    // and the label shows the calling code.
    field->setValue(QStringLiteral("+44 20 7183 8750"));
    EXPECT_EQ(field->countrySelect()->value(), QStringLiteral("GB"));
    EXPECT_EQ(field->numberEdit()->text(), QStringLiteral("2071838750"));
    EXPECT_EQ(field->findChild<QLabel *>()->text(), QStringLiteral("+44"));
    EXPECT_EQ(field->value(), QStringLiteral("+442071838750"));
    EXPECT_TRUE(field->isValid());

    QSignalSpy changed(field, &PhoneField::changed);
    field->numberEdit()->clear();
    QTest::keyClicks(field->numberEdit(), QStringLiteral("12"));
    // Each keystroke emits changed with the joined number; "12" under GB gives +4412, which is too
    // short to be valid.
    EXPECT_EQ(changed.last()[0].toString(), QStringLiteral("+4412"));
    EXPECT_FALSE(field->isValid());
    field->numberEdit()->clear();
    // An empty number gives an empty value, not the bare calling code.
    EXPECT_TRUE(field->value().isEmpty());
}

TEST(Flags, AreRegionalIndicatorPairs)
{
    EXPECT_EQ(flagEmoji(QStringLiteral("AE")), QStringLiteral("🇦🇪"));
    EXPECT_EQ(flagEmoji(QStringLiteral("gb")), QStringLiteral("🇬🇧"));
    // Lowercase codes work, while empty or non-letter codes fall back to the globe.
    EXPECT_EQ(flagEmoji(QString()), QStringLiteral("🌐"));
    EXPECT_EQ(flagEmoji(QStringLiteral("971")), QStringLiteral("🌐"));
}

TEST(PhoneCountries, AreNamedInEnglishWithCallingCodes)
{
    const auto &countries = phoneCountries();
    EXPECT_GT(countries.size(), 200);
    const auto uae = std::find_if(countries.begin(), countries.end(),
                                  [](const Country &c) { return c.code == QStringLiteral("AE"); });
    ASSERT_NE(uae, countries.end());
    EXPECT_EQ(uae->name, QStringLiteral("United Arab Emirates"));
    EXPECT_EQ(callingCode(QStringLiteral("AE")), 971);
    // An unknown region has calling code 0.
    EXPECT_EQ(callingCode(QStringLiteral("ZZ")), 0);
}

TEST(IsoCurrencies, ListEveryCurrencyOnceWithItsEnglishName)
{
    const auto &currencies = isoCurrencies();
    // Every code must have three characters and appear once; a duplicate is reported by its code.
    EXPECT_GT(currencies.size(), 140);
    QHash<QString, QString> byCode;
    for (const Currency &currency : currencies) {
        EXPECT_EQ(currency.code.size(), 3);
        EXPECT_FALSE(byCode.contains(currency.code)) << currency.code.toStdString();
        byCode.insert(currency.code, currency.name);
    }
    EXPECT_EQ(byCode.value(QStringLiteral("AED")), QStringLiteral("United Arab Emirates Dirham"));
    EXPECT_EQ(byCode.value(QStringLiteral("SAR")), QStringLiteral("Saudi Riyal"));
    EXPECT_EQ(byCode.value(QStringLiteral("INR")), QStringLiteral("Indian Rupee"));
    EXPECT_FALSE(byCode.contains(QStringLiteral("XXX"))) << "no-currency code";
}

} // namespace
