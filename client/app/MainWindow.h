#pragma once

#include "app/RouteHost.h"

#include <QMainWindow>
#include <QVBoxLayout>
#include <memory>

namespace tamarel::shell {
class ErrorBoundary;
struct AppConfig;
} // namespace tamarel::shell

namespace tamarel::app {

class Router;

// The window "main". Its content is the routed frame inside the error
// boundary; reload() rebuilds that frame from scratch, as a fresh page load.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const shell::AppConfig &config, ScreenFactory factory, QWidget *parent = nullptr);
    ~MainWindow() override;

    Router &router() { return *m_router; }
    shell::ErrorBoundary &errorBoundary() { return *m_boundary; }

    // A strip above the content (the update banner); kept across reloads.
    void addTopStrip(QWidget *strip);

    // Un-minimise, show and focus, in that order.
    void bringToFront();

    void reload(const QString &path);

Q_SIGNALS:
    void routed(const QString &path);

private:
    ScreenFactory m_factory;
    std::unique_ptr<Router> m_router;
    shell::ErrorBoundary *m_boundary;
    QVBoxLayout *m_column;
};

} // namespace tamarel::app
