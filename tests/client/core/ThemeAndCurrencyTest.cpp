/*
 * Checks three shared client pieces. ThemeStore restores and saves a dark or light choice as JSON
 * under one storage key. The embedded dark and light style sheets must carry the same role-based
 * rules. BaseCurrency reports AED while it requests its value once, then follows update calls.
 * Parsing cases use an in-memory store, while the persistence test uses a file store in a
 * temporary directory and reopens it.
 */
#include "core/money/BaseCurrency.h"
#include "core/storage/KeyValueStore.h"
#include "core/theme/ThemeStore.h"
#include "shell/assets/AssetTable.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tamarel::core;

namespace {

// The storage key that ThemeStore reads at construction and rewrites on change; tests place raw
// JSON under it.
const QString kKey = QStringLiteral("kelto-theme");

struct StoredCase {
    const char *stored; // nullptr: nothing stored
    bool isDark;
};

class ThemeRestore : public testing::TestWithParam<StoredCase> {};

TEST_P(ThemeRestore, ReadsTheStoredChoiceAndIsDarkOtherwise)
{
    MemoryStore storage;
    if (GetParam().stored)
        storage.set(kKey, QString::fromUtf8(GetParam().stored));
    const ThemeStore theme(storage);
    EXPECT_EQ(theme.isDark(), GetParam().isDark);
}

// Only a well-formed state.isDark of false gives light. No entry, broken JSON, a missing field or
// a non-boolean value all leave the default dark.
INSTANTIATE_TEST_SUITE_P(Stored, ThemeRestore,
                         testing::Values(StoredCase{nullptr, true},
                                         StoredCase{R"({"state":{"isDark":false},"version":0})", false},
                                         StoredCase{R"({"state":{"isDark":true},"version":0})", true},
                                         StoredCase{"{not json", true}, StoredCase{R"({"state":{}})", true},
                                         StoredCase{R"({"state":{"isDark":"no"}})", true}));

TEST(ThemeStore, ChangesAreStoredRestoredAcrossRunsAndAnnounced)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("store.json"));
    {
        FileStore storage(file);
        ThemeStore theme(storage);
        QSignalSpy changed(&theme, &ThemeStore::changed);
        // Toggling from the default dark gives light, the light sheet path, and the exact stored
        // JSON with version 0.
        theme.toggleTheme();
        EXPECT_FALSE(theme.isDark());
        EXPECT_EQ(theme.styleSheetPath(), QStringLiteral("/styles/light.qss"));
        EXPECT_EQ(storage.get(kKey), QStringLiteral(R"({"state":{"isDark":false},"version":0})"));
        theme.setLight();
        theme.setDark();
        // setLight on an already light theme emits nothing, so only the toggle and setDark count:
        // two signals, the last carrying true.
        ASSERT_EQ(changed.size(), 2);
        EXPECT_EQ(changed[1][0].toBool(), true);
        // The theme is left light so the reopened store can show that the choice survived.
        theme.setLight();
    }
    FileStore reopened(file);
    EXPECT_FALSE(ThemeStore(reopened).isDark());
}

TEST(ThemeStore, BothPalettesCarryTheSharedControlStyles)
{
    for (const char *path : {"/styles/dark.qss", "/styles/light.qss"}) {
        const auto sheet = tamarel::assets::AssetTable::embedded().read(QString::fromUtf8(path));
        ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
        const QString text = QString::fromUtf8(sheet.data);
        // Each sheet must contain the toast kinds and the backdrop, dialog, popup and day role
        // selectors.
        for (const char *rule : {"[role=\"toast\"][kind=\"success\"]", "[role=\"toast\"][kind=\"error\"]",
                                 "[role=\"toast\"][kind=\"warning\"]", "[role=\"toast\"][kind=\"info\"]",
                                 "[role=\"backdrop\"]", "[role=\"dialog\"]", "[role=\"popup\"]", "[role=\"day\"]"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(rule))) << path << " " << rule;
        EXPECT_FALSE(text.contains(QLatin1Char('@'))) << path << ": a palette field was left unfilled";
    }
}

TEST(BaseCurrency, IsAedUntilTheOneFetchAnswers)
{
    // code() starts the fetch only on its first call. The second read and later updates leave the
    // count at 1.
    BaseCurrency currency;
    int fetches = 0;
    currency.setFetch([&fetches] { ++fetches; });
    QSignalSpy changed(&currency, &BaseCurrency::changed);
    EXPECT_EQ(currency.code(), QStringLiteral("AED"));
    EXPECT_EQ(currency.code(), QStringLiteral("AED"));
    EXPECT_EQ(fetches, 1);

    // An answer naming AED, which is already the code, emits nothing.
    currency.update(
        QJsonObject{{QStringLiteral("baseCurrency"), QStringLiteral("AED")}, {QStringLiteral("data"), QJsonArray{}}});
    EXPECT_TRUE(changed.isEmpty());
    currency.update(QJsonObject{{QStringLiteral("baseCurrency"), QStringLiteral("SAR")}});
    EXPECT_EQ(currency.code(), QStringLiteral("SAR"));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("SAR"));
    // An object without baseCurrency returns the code to AED and does not fetch again.
    currency.update(QJsonObject{});
    EXPECT_EQ(currency.code(), QStringLiteral("AED"));
    EXPECT_EQ(fetches, 1);
}

} // namespace
