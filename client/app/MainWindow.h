#pragma once

#include "app/Navigator.h"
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

// The window "main". Until the first load it reads "Loading…"; after that its
// content is the routed frame inside the error boundary, and reload() rebuilds
// that frame from scratch, as a fresh page load.
class MainWindow : public QMainWindow, public Navigator {
    Q_OBJECT
public:
    MainWindow(const shell::AppConfig &config, ScreenFactory factory, QWidget *parent = nullptr);
    ~MainWindow() override;

    shell::ErrorBoundary &errorBoundary() { return *m_boundary; }
    bool loaded() const { return m_router != nullptr; }

    // A strip above the content (the update banner); kept across reloads.
    void addTopStrip(QWidget *strip);

    // Un-minimise, show and focus, in that order.
    void bringToFront();

    void reload(const QString &path);

    // Navigator. Before the first load, a navigation only chooses where that load starts.
    void navigate(const QString &path, const QJsonObject &state = {}) override;
    void replace(const QString &path, const QJsonObject &state = {}) override;
    void back() override;
    void freshLoad(const QString &path) override;
    QString currentPath() const override;
    QJsonObject currentState() const override;
    void watch(QObject *context, std::function<void(const QString &location)> moved) override;

    // Where the first load should start when a link arrived before it.
    const QString &pendingPath() const { return m_pendingPath; }

Q_SIGNALS:
    void routed(const QString &path);
    // The frame was rebuilt; state kept outside it for the old frame must go.
    void frameReset();

private:
    ScreenFactory m_factory;
    std::unique_ptr<Router> m_router;
    shell::ErrorBoundary *m_boundary;
    QVBoxLayout *m_column;
    QString m_pendingPath;
};

} // namespace tamarel::app
