// The start-up context: the style sheet of the asked palette is there at once, and the
// window icon read meanwhile holds one image for each size of the icon set.
#include "shell/StartupContext.h"
#include "shell/assets/AssetTable.h"
#include "shell/config/AppConfig.h"

#include <QSize>
#include <gtest/gtest.h>

using namespace tamarel;

TEST(StartupContext, HoldsThePalettesStyleSheetAndOneIconImagePerSize)
{
    for (const QString &palette : {QStringLiteral("light"), QStringLiteral("dark")}) {
        const shell::StartupContext context = shell::StartupContext::build(shell::AppConfig::builtIn(), palette);
        EXPECT_TRUE(context.error.isEmpty()) << qPrintable(context.error);
        EXPECT_EQ(
            context.styleSheet,
            QString::fromUtf8(assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette)).data));
        const QList<QSize> sizes = context.windowIcon().availableSizes();
        EXPECT_EQ(sizes, (QList<QSize>{{32, 32}, {64, 64}, {128, 128}, {256, 256}}));
    }
}

TEST(StartupContext, AnUnknownPaletteIsAnErrorAndTheIconStillComes)
{
    const shell::StartupContext context =
        shell::StartupContext::build(shell::AppConfig::builtIn(), QStringLiteral("sepia"));
    EXPECT_FALSE(context.error.isEmpty());
    EXPECT_TRUE(context.styleSheet.isEmpty());
    EXPECT_FALSE(context.windowIcon().isNull());
}
