/*
 * Tests the Router's history, per-entry state and path trimming, and RouteHost's loading
 * placeholder and screen building. It also tests two MainWindow behaviours: the error boundary and
 * bring-to-front. RouteHost builds each screen through a factory callback after showing a
 * placeholder, so those cases poll with QTRY_VERIFY.
 */
#include "app/Router.h"
#include "app/RouteHost.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using tamarel::app::RouteHost;
using tamarel::app::routePathOf;
using tamarel::app::Router;

namespace {

// The history starts at "/". The first navigate adds "/Sales/Invoices" with its leading slash
// supplied, the second adds "/Home", and replace swaps "/Home" for "/Items" in place. Back then
// goes to "/Sales/Invoices" and then to "/". The third back has nothing earlier and changes
// nothing, so the five signals are two navigates, one replace and two backs.
TEST(Router, KeepsHistoryForBack)
{
    Router router;
    QSignalSpy changed(&router, &Router::pathChanged);
    router.navigate(QStringLiteral("Sales/Invoices"));
    router.navigate(QStringLiteral("/Home"));
    router.replace(QStringLiteral("/Items"));
    EXPECT_EQ(router.currentPath(), QStringLiteral("/Items"));
    router.back();
    EXPECT_EQ(router.currentPath(), QStringLiteral("/Sales/Invoices"));
    router.back();
    router.back(); // nothing before "/"
    EXPECT_EQ(router.currentPath(), QStringLiteral("/"));
    EXPECT_FALSE(router.canGoBack());
    EXPECT_EQ(changed.count(), 5);
}

// State passed to navigate belongs to that entry: the new "/Home" entry has none, and going back
// brings the delivery-note state back.
TEST(Router, KeepsNavigationStatePerEntry)
{
    Router router;
    router.navigate(QStringLiteral("/Sales/Createinvoices"), QJsonObject{{"fromDeliveryNote", "dn-1"}});
    router.navigate(QStringLiteral("/Home"));
    EXPECT_TRUE(router.currentState().isEmpty());
    router.back();
    EXPECT_EQ(router.currentState().value(u"fromDeliveryNote").toString(), QStringLiteral("dn-1"));
}

// The path is cut at '?' even when the query holds slashes, and at '#'. A trailing slash is
// dropped, but the root "/" is kept.
TEST(Router, RoutePathDropsQueryFragmentAndTrailingSlash)
{
    EXPECT_EQ(routePathOf(QStringLiteral("/invitations/accept?token=x/y")), QStringLiteral("/invitations/accept"));
    EXPECT_EQ(routePathOf(QStringLiteral("/Home/#top")), QStringLiteral("/Home"));
    EXPECT_EQ(routePathOf(QStringLiteral("/")), QStringLiteral("/"));
}

// The host first shows a "Loading…" label with no current screen, then builds the screen with the
// host as its parent. Going to "/HOME" reuses the screen built for "/Home" at once, without
// calling the factory, so only "/Home" and "/sales/invoices" were ever built.
TEST(RouteHost, ShowsLoadingUntilTheScreenIsBuiltAndBuildsEachScreenOnce)
{
    Router router(QStringLiteral("/Home"));
    int built = 0;
    RouteHost host(router, [&built](const QString &location, QWidget *parent) {
        ++built;
        return new QLabel(location, parent);
    });
    ASSERT_EQ(host.currentScreen(), nullptr);
    auto *loading = qobject_cast<QLabel *>(host.currentWidget());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->text(), QStringLiteral("Loading…"));

    QTRY_VERIFY(host.currentScreen() != nullptr);
    EXPECT_EQ(host.currentScreen()->parentWidget(), &host); // built in place, styled once
    router.navigate(QStringLiteral("/sales/invoices"));
    QTRY_VERIFY(host.currentScreen() != nullptr);
    router.navigate(QStringLiteral("/HOME")); // same route, any case: the screen is kept
    EXPECT_EQ(qobject_cast<QLabel *>(host.currentScreen())->text(), QStringLiteral("/Home"));
    EXPECT_EQ(built, 2);
}

// Navigating before the first build runs makes the host skip the pending "/Home" build, so the
// factory is called only for "/Items".
TEST(RouteHost, DropsABuildForAPathAlreadyLeft)
{
    Router router(QStringLiteral("/Home"));
    QStringList built;
    RouteHost host(router, [&built](const QString &location, QWidget *parent) {
        built << location;
        return new QLabel(location, parent);
    });
    router.navigate(QStringLiteral("/Items")); // before "/Home" was built
    QTRY_VERIFY(host.currentScreen() != nullptr);
    EXPECT_EQ(built, QStringList{QStringLiteral("/Items")});
}

} // namespace

#include "app/MainWindow.h"
#include "shell/ShellApplication.h"
#include "shell/boundary/ErrorBoundary.h"
#include "shell/config/AppConfig.h"

#include <stdexcept>

namespace {

// The factory throws for paths starting with "/Broken", and the app's error sink passes the error
// to the window's boundary. Clicking the boundary's button clears the error and loads "/Home" with
// new history, so Back stays there. The sink captures this window, so it is reset at the end
// because the app object lives longer than the window.
TEST(MainWindow, AScreenThatFailsToBuildIsCaughtAndBackToDashboardReloadsHome)
{
    auto *app = qobject_cast<tamarel::shell::ShellApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    tamarel::app::MainWindow window(tamarel::shell::AppConfig::builtIn(),
                                    [](const QString &location, QWidget *parent) -> QWidget * {
                                        if (location.startsWith(QStringLiteral("/Broken")))
                                            throw std::runtime_error("cannot build");
                                        return new QLabel(location, parent);
                                    });
    app->setErrorSink([&window](const QString &error) { window.errorBoundary().catchError(error); });
    window.reload(QStringLiteral("/"));
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tamarel"));
    // The built-in config gives the window the name "main", the title "Tamarel" and a size of 1280
    // by 800.
    EXPECT_EQ(window.size(), QSize(1280, 800));

    window.navigate(QStringLiteral("/Broken"));
    QTRY_VERIFY(window.errorBoundary().hasError());

    window.errorBoundary().findChild<QPushButton *>()->click();
    EXPECT_FALSE(window.errorBoundary().hasError());
    EXPECT_EQ(window.currentPath(), QStringLiteral("/Home"));
    window.back(); // a fresh load: no history of the failed frame
    EXPECT_EQ(window.currentPath(), QStringLiteral("/Home"));
    app->setErrorSink({});
}

} // namespace

namespace {

// bringToFront on a minimised window makes it visible and clears the minimised state.
TEST(MainWindow, BringToFrontUnminimisesAndShows)
{
    tamarel::app::MainWindow window(tamarel::shell::AppConfig::builtIn(), [](const QString &location, QWidget *parent) {
        return new QLabel(location, parent);
    });
    window.showMinimized();
    window.bringToFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.windowState().testFlag(Qt::WindowMinimized));
}

} // namespace
