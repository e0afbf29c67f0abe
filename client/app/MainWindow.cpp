/*
 * The main window hosts one routed frame inside an error boundary, with optional strips above it.
 * Each reload replaces both the Router and the RouteHost that follows it, and the router's
 * pathChanged is forwarded as routed. Navigator calls go to the current router; before the first
 * load they only record where that load starts. freshLoad emits frameReset before rebuilding, so
 * state kept outside the frame can be dropped first.
 */
#include "app/MainWindow.h"

#include "app/Router.h"
#include "app/Routes.h"
#include "shell/boundary/ErrorBoundary.h"
#include "shell/config/AppConfig.h"

#include <QLabel>

namespace tamarel::app {

MainWindow::MainWindow(const shell::AppConfig &config, ScreenFactory factory, QWidget *parent)
    : QMainWindow(parent)
    , m_factory(std::move(factory))
{
    setObjectName(config.windowLabel);
    setWindowTitle(config.windowTitle);
    resize(config.windowSize);
    setMinimumSize(360, 480);

    // Widgets are made inside their parents: one taken in later is restyled whole.
    auto *central = new QWidget(this);
    // The boundary is created with central as its parent before it is laid out, as the comment
    // above requires.
    m_boundary = new shell::ErrorBoundary(central);
    m_column = new QVBoxLayout(central);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Stretch 1 gives the boundary all spare height. It stays the column's last item, which
    // addTopStrip relies on.
    m_column->addWidget(m_boundary, 1);
    setCentralWidget(central);

    // Shown until the first reload replaces the boundary's content.
    auto *starting = new QLabel(tr("Loading…"), m_boundary);
    starting->setAlignment(Qt::AlignCenter);
    starting->setProperty("role", QStringLiteral("muted"));
    m_boundary->setContent(starting);

    // Recovery from an error goes through a fresh load at "/Home", so the failed frame and any
    // state kept for it are dropped.
    connect(m_boundary, &shell::ErrorBoundary::recoverRequested, this, [this] { freshLoad(QStringLiteral("/Home")); });
}

MainWindow::~MainWindow() = default;

void MainWindow::addTopStrip(QWidget *strip)
{
    // Inserting before the last item keeps every strip above the boundary, in the order added.
    // With one strip already present, count is 2, so the new strip goes to index 1, below the
    // first.
    m_column->insertWidget(m_column->count() - 1, strip);
}

void MainWindow::bringToFront()
{
    // Only the minimised flag is cleared; a maximised or full-screen state is kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::reload(const QString &path)
{
    // The new router and host replace the old ones whole, so no screen or
    // state of the previous frame survives.
    auto router = std::make_unique<Router>(path);
    connect(router.get(), &Router::pathChanged, this, &MainWindow::routed);
    // The old router is deleted through the event loop rather than at once, so it stays alive if
    // this reload was reached from inside one of its own signals.
    if (m_router)
        m_router.release()->deleteLater();
    m_router = std::move(router);
    m_pendingPath.clear();
    // frameKeyOf gives all signed-in locations one key and so one shared layout screen, while
    // other routes get a frame screen each.
    m_boundary->setContent(new RouteHost(*m_router, m_factory, frameKeyOf, m_boundary));
    // Constructing a Router emits no pathChanged, so the starting location is announced here.
    Q_EMIT routed(m_router->currentPath());
}

void MainWindow::navigate(const QString &path, const QJsonObject &state)
{
    // Before the first load only the path is kept, and the state is dropped.
    if (m_router)
        m_router->navigate(path, state);
    else
        m_pendingPath = path;
}

void MainWindow::replace(const QString &path, const QJsonObject &state)
{
    if (m_router)
        m_router->replace(path, state);
    else
        m_pendingPath = path;
}

void MainWindow::back()
{
    if (m_router)
        m_router->back();
}

void MainWindow::freshLoad(const QString &path)
{
    Q_EMIT frameReset();
    reload(path);
}

QString MainWindow::currentPath() const
{
    // Before the first load this reports the pending path, which is empty if no link has arrived.
    return m_router ? m_router->currentPath() : m_pendingPath;
}

QJsonObject MainWindow::currentState() const
{
    return m_router ? m_router->currentState() : QJsonObject();
}

void MainWindow::watch(QObject *context, std::function<void(const QString &location)> moved)
{
    // Before the first load this connects nothing. The connection is to the current router only,
    // so it ends when a reload replaces that router.
    if (m_router)
        connect(m_router.get(), &Router::pathChanged, context, std::move(moved));
}

} // namespace tamarel::app
