// Renders the signed-in frame, its panels and the no-organization screen in
// both palettes into PNG files for review: client_app_gallery <folder>. The
// service is scripted, so that the bell and the search show a sample of every
// kind they draw.
#include "SignedInClient.h"

#include "app/layout/MainLayout.h"
#include "app/navbar/NavBar.h"
#include "app/navbar/OrgSwitcher.h"
#include "app/navbar/UserMenu.h"
#include "app/notifications/NotificationBell.h"
#include "app/search/SearchBox.h"
#include "app/shortcuts/ShortcutPanel.h"
#include "app/sidebar/SidebarModel.h"
#include "app/tour/TourStore.h"
#include "app/widgets/IconButton.h"
#include "shell/ShellApplication.h"
#include "shell/assets/AssetTable.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <cstdio>

using namespace tamarel;

namespace {

// Gives an ISO timestamp with milliseconds that lies the given number of seconds before the
// current UTC time, so the bell's ages are measured from when the gallery runs; ago(60 * 14), for
// example, is fourteen minutes ago.
QString ago(int seconds)
{
    return QDateTime::currentDateTimeUtc().addSecs(-seconds).toString(Qt::ISODateWithMs);
}

// Five notifications of five different types. Three are unread and two are read, and their ages
// run from forty seconds to four days, so one bell screenshot shows several kinds and several age
// labels. Some of them carry metadata and some do not.
QJsonArray sampleNotifications()
{
    return QJsonArray{
        QJsonObject{{"_id", "n1"},
                    {"type", "approval_request"},
                    {"title", "Approval needed: SO-0042"},
                    {"message", "Sara Ahmed submitted sales order SO-0042 (AED 18,450.00) for approval."},
                    {"createdAt", ago(40)},
                    {"read", false},
                    {"orgId", "org-1"},
                    {"metadata", QJsonObject{{"orderId", "so-42"}}}},
        QJsonObject{{"_id", "n2"},
                    {"type", "cancel_request"},
                    {"title", "Cancellation requested"},
                    {"message", "Delivery note DN-0107 for Gulf Star Trading was asked to be cancelled."},
                    {"createdAt", ago(60 * 14)},
                    {"read", false},
                    {"orgId", "org-1"}},
        QJsonObject{{"_id", "n3"},
                    {"type", "approval_result"},
                    {"title", "Purchase order rejected"},
                    {"message", "PO-0019 was rejected by Omar: price above the agreed rate."},
                    {"createdAt", ago(3600 * 3)},
                    {"read", false},
                    {"orgId", "org-1"},
                    {"metadata", QJsonObject{{"result", "rejected"}, {"approvalId", "ap-9"}}}},
        QJsonObject{{"_id", "n4"},
                    {"type", "enquiry_followup"},
                    {"title", "Follow up: Al Noor Interiors"},
                    {"message", "The enquiry for 40 office chairs is due for a call today."},
                    {"createdAt", ago(3600 * 26)},
                    {"read", true},
                    {"orgId", "org-1"},
                    {"metadata", QJsonObject{{"enquiryId", "enq-3"}}}},
        QJsonObject{{"_id", "n5"},
                    {"type", "accepted"},
                    {"title", "Invitation accepted"},
                    {"message", "layla.k joined Desert Rose Trading as Sales Rep."},
                    {"createdAt", ago(86400 * 4)},
                    {"read", true},
                    {"orgId", "org-1"}},
    };
}

// Events are processed first so that layout and paint from the last click or keystroke land before
// the window is grabbed. The written path is printed on its own line on stdout so that a caller
// can collect the files.
void save(QWidget &window, const QString &folder, const QString &name)
{
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    window.grab().save(path);
    std::printf("%s\n", qPrintable(path));
}

// Each Shot is a new scripted client, signed in and loaded at one path. Each block in
// renderPalette owns one Shot, so its window is torn down at the end of the block before the next
// shot starts.
struct Shot {
    ScriptedSignedInClient client;

    // Signs in, scripts the service answers, sizes the window to the given width and 800 high, and
    // loads the path. It then waits up to five seconds for the layout to exist and up to five more
    // for it to leave its Loading page. Widths of 700 and 400 give the phone and narrow shots.
    // Passing withOrganizations as false signs in with an empty organization list.
    explicit Shot(const QString &path, int width = 1280, bool withOrganizations = true)
    {
        const QJsonArray organizations =
            withOrganizations ? QJsonArray{ScriptedSignedInClient::org("org-1", "Desert Rose Trading LLC", "owner"),
                                           ScriptedSignedInClient::org("org-2", "Al Noor Interiors", "sales_rep"),
                                           ScriptedSignedInClient::org("org-3", "Creek Logistics FZE", "admin")}
                              : QJsonArray();
        client.signIn(QStringLiteral("amira.h"), organizations, QStringLiteral("Desert Rose Trading LLC"));
        // The notifications answer wraps the sample list under "data".
        client.serveJson("/api/notifications", QJsonObject{{"data", sampleNotifications()}});
        // This answer is keyed to the exact query "gulf", which is what the search shot types. It
        // covers five result kinds, and the vendor and project rows have no subtitle.
        client.serveJson(
            "/api/search?q=gulf",
            QJsonObject{{"results",
                         QJsonArray{QJsonObject{{"type", "customer"},
                                                {"id", "c1"},
                                                {"title", "Gulf Star Trading LLC"},
                                                {"subtitle", "Dubai · TRN 100234567800003"}},
                                    QJsonObject{{"type", "invoice"},
                                                {"id", "i7"},
                                                {"title", "INV-2025-0107"},
                                                {"subtitle", "Gulf Star Trading LLC · AED 12,600.00"}},
                                    QJsonObject{{"type", "quote"},
                                                {"id", "q3"},
                                                {"title", "QT-0031"},
                                                {"subtitle", "Gulf Coast Hotels"}},
                                    QJsonObject{{"type", "vendor"}, {"id", "v2"}, {"title", "Gulf Steel Industries"}},
                                    QJsonObject{{"type", "project"}, {"id", "p1"}, {"title", "Gulf Tower fit-out"}}}}});
        client.window.resize(width, 800);
        client.window.reload(path);
        client.window.show();
        (void)QTest::qWaitForWindowExposed(&client.window);
        QTRY_VERIFY_WITH_TIMEOUT(client.layout() != nullptr, 5000);
        // The route host shows a loading placeholder before it builds the screen, so a grab taken
        // before this check could capture the placeholder.
        QTRY_VERIFY_WITH_TIMEOUT(client.layout()->page() != app::MainLayout::Page::Loading, 5000);
        // Gives queued events a short time to run before the first grab.
        QTest::qWait(100);
    }

    app::MainLayout &layout() { return *client.layout(); }
};

// Loads the palette's stylesheet from the embedded assets and applies it to the whole application,
// so every window created afterwards uses it. File names get the palette as a prefix, as in
// "dark-frame", so both palettes can share one folder.
void renderPalette(const QString &palette, const QString &folder)
{
    const auto sheet = assets::AssetTable::embedded().read(QStringLiteral("/styles/%1.qss").arg(palette));
    qApp->setStyleSheet(QString::fromUtf8(sheet.data));
    const QString p = palette + QLatin1Char('-');
    {
        Shot shot(QStringLiteral("/Sales/Quotes/new"));
        save(shot.client.window, folder, p + QStringLiteral("frame"));
        // Clicking the menu button on the same window gives the collapsed frame, saved right after
        // the expanded one.
        shot.layout().navBar()->menuButton()->click();
        save(shot.client.window, folder, p + QStringLiteral("frame-collapsed"));
    }
    {
        Shot shot(QStringLiteral("/Reports/vat"));
        // The bell's panel opens over a Reports page and shows the five scripted notifications.
        shot.layout().navBar()->bell()->toggle();
        save(shot.client.window, folder, p + QStringLiteral("bell"));
    }
    {
        Shot shot(QStringLiteral("/Home"));
        shot.layout().navBar()->userMenu()->toggle();
        save(shot.client.window, folder, p + QStringLiteral("user-menu"));
    }
    {
        Shot shot(QStringLiteral("/Home"));
        shot.layout().navBar()->orgSwitcher()->toggle();
        save(shot.client.window, folder, p + QStringLiteral("org-switcher"));
    }
    {
        Shot shot(QStringLiteral("/Sales/Customers"));
        QLineEdit *field = shot.layout().navBar()->searchBox()->field();
        field->setFocus();
        // Types "gulf" to match the scripted search. The 400 ms wait covers the model's 250 ms
        // typing pause plus the answer. The two Down presses then move the highlight into the
        // list, so the shot shows a highlighted row.
        QTest::keyClicks(field, QStringLiteral("gulf"));
        QTest::qWait(400);
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Down);
        save(shot.client.window, folder, p + QStringLiteral("search"));
    }
    {
        Shot shot(QStringLiteral("/Finance/Accounts"));
        // Alt+Slash is sent straight to the nav bar to open the shortcut panel.
        QTest::keyClick(shot.layout().navBar(), Qt::Key_Slash, Qt::AltModifier);
        save(shot.client.window, folder, p + QStringLiteral("shortcuts"));
    }
    {
        Shot shot(QStringLiteral("/Home"));
        // Starting the welcome tour and stepping forward twice captures step index 2, the third
        // step.
        shot.layout().tours()->start(QStringLiteral("welcome"));
        shot.layout().tours()->next();
        shot.layout().tours()->next();
        save(shot.client.window, folder, p + QStringLiteral("tour"));
    }
    {
        // No route matches this path, so the shot shows the not-found screen inside the signed-in
        // frame.
        Shot shot(QStringLiteral("/Sales/nothing-here"));
        save(shot.client.window, folder, p + QStringLiteral("not-found"));
    }
    {
        // At 700 wide the frame takes its phone layout, and the menu button then opens the drawer
        // for the second shot.
        Shot shot(QStringLiteral("/Purchase/Bills"), 700);
        save(shot.client.window, folder, p + QStringLiteral("phone"));
        shot.layout().navBar()->menuButton()->click();
        save(shot.client.window, folder, p + QStringLiteral("phone-drawer"));
    }
    {
        Shot shot(QStringLiteral("/Home"), 400);
        save(shot.client.window, folder, p + QStringLiteral("narrow"));
    }
    {
        // Signing in with no organizations gives the no-organization screen.
        Shot shot(QStringLiteral("/Home"), 1280, false);
        save(shot.client.window, folder, p + QStringLiteral("no-organization"));
    }
}

} // namespace

// Takes the output folder from the first argument, or /tmp/shots-nav if none is given, and creates
// it along with any missing parents. It then renders every shot in the dark palette, then in the
// light one.
int main(int argc, char **argv)
{
    // The application object is built before any widget, since Qt widgets need it.
    shell::ShellApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/shots-nav");
    QDir().mkpath(folder);
    for (const QString palette : {QStringLiteral("dark"), QStringLiteral("light")})
        renderPalette(palette, folder);
    return 0;
}
