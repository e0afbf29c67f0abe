#include "app/MainWindow.h"

#include "app/Router.h"
#include "shell/boundary/ErrorBoundary.h"
#include "shell/config/AppConfig.h"

#include <QVBoxLayout>

namespace tamarel::app {

MainWindow::MainWindow(const shell::AppConfig &config, ScreenFactory factory, QWidget *parent)
    : QMainWindow(parent)
    , m_factory(std::move(factory))
    , m_boundary(new shell::ErrorBoundary)
{
    setObjectName(config.windowLabel);
    setWindowTitle(config.windowTitle);
    resize(config.windowSize);
    setMinimumSize(360, 480);

    auto *central = new QWidget(this);
    m_column = new QVBoxLayout(central);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_boundary, 1);
    setCentralWidget(central);

    connect(m_boundary, &shell::ErrorBoundary::recoverRequested, this,
            [this] { reload(QStringLiteral("/Home")); });
    reload(QStringLiteral("/"));
}

MainWindow::~MainWindow() = default;

void MainWindow::addTopStrip(QWidget *strip)
{
    m_column->insertWidget(m_column->count() - 1, strip);
}

void MainWindow::bringToFront()
{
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
    m_boundary->setContent(new RouteHost(*router, m_factory));
    if (m_router)
        m_router->deleteLater();
    m_router.release();
    m_router = std::move(router);
    Q_EMIT routed(m_router->currentPath());
}

} // namespace tamarel::app
