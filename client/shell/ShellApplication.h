#pragma once

#include <QApplication>
#include <functional>

namespace tamarel::shell {

// The application object. An exception escaping an event handler (a screen
// failing to build or draw) is handed to the error sink instead of ending the
// program.
class ShellApplication : public QApplication {
    Q_OBJECT
public:
    ShellApplication(int &argc, char **argv);

    void setErrorSink(std::function<void(const QString &)> sink);
    bool notify(QObject *receiver, QEvent *event) override;

Q_SIGNALS:
    // Window event "tamarel:check-update": any screen may ask for a manual update check.
    void checkUpdateRequested();

private:
    std::function<void(const QString &)> m_errorSink;
};

} // namespace tamarel::shell
