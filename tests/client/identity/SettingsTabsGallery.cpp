// Not a test: pictures of the permissions, numbering and backups tabs over a
// live service with real data, in both palettes, wide and at 800 × 600, for review.
#include "OrganizationFixture.h"

#include "identity/settings/OrganizationSettingsModel.h"
#include "identity/settings/OrganizationSettingsScreen.h"
#include "shell/assets/AssetTable.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QTest>

using namespace tamarel;

namespace {

class SettingsTabsGallery : public OrganizationTest {};

TEST_F(SettingsTabsGallery, Pictures)
{
    const QString org = m_auth.activeOrg().value(u"_id").toString();
    const QString orgPath = QStringLiteral("/api/organizations/") + org;
    core::ServiceReply roles;
    QObject holder;
    bool done = false;
    // The roles call uses the client directly, with a flag set in the callback. `holder` is a
    // context object that lives only for this test.
    m_service.patch(orgPath + QStringLiteral("/roles"),
                    QJsonObject{{"roles", QJsonArray{"sales_rep", "accountant", "store_keeper"}}}, &holder,
                    [&](const core::ServiceReply &reply) {
                        roles = reply;
                        done = true;
                    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(roles.ok());
    // A customer and a backup run give the tabs real data to show.
    ASSERT_TRUE(
        call("POST", QStringLiteral("/api/customers/addcustomers"), {{"customerDisplayName", "Blue Sea"}}).ok());
    ASSERT_TRUE(call("POST", QStringLiteral("/api/backups/run")).ok());

    // The output folder can be set through the environment. It is created if missing, so the saves
    // below have somewhere to write.
    const QString folder = qEnvironmentVariable("TAMAREL_GALLERY_DIR", QStringLiteral("/tmp/shots-settings"));
    QDir().mkpath(folder);
    for (const QString &palette : {QStringLiteral("dark"), QStringLiteral("light")}) {
        const auto style = assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette));
        // If the palette's stylesheet cannot be read, the stylesheet is cleared, so that picture
        // falls back to the default look.
        qApp->setStyleSheet(style.ok() ? QString::fromUtf8(style.data) : QString());
        for (const QString &tab :
             {QStringLiteral("permissions"), QStringLiteral("numbering"), QStringLiteral("backups")}) {
            for (const QSize size : {QSize(1280, 800), QSize(800, 600)}) {
                // A new screen for each tab and size, so every picture starts from a fresh load.
                identity::OrganizationSettingsScreen screen(context(),
                                                            QStringLiteral("/organizations/%1/settings").arg(org));
                screen.resize(size);
                screen.show();
                ASSERT_TRUE(waitUntil([&] { return !screen.model().loading(); }));
                screen.model().setCurrentTab(tab);
                // A short pause lets the switched tab finish painting before the grab.
                QTest::qWait(300);
                // File names combine tab, palette and width, for example "numbering-dark-800.png".
                const QString path = QStringLiteral("%1/%2-%3-%4.png").arg(folder, tab, palette).arg(size.width());
                EXPECT_TRUE(screen.grab().save(path));
            }
        }
    }
    // The folder is printed so whoever runs this knows where the pictures went.
    std::printf("%s\n", qPrintable(folder));
}

} // namespace
