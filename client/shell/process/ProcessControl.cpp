/*
 * Restarts the program by running its hook, launching a detached copy of the executable and
 * quitting.
 */
#include "shell/process/ProcessControl.h"

#include <QCoreApplication>
#include <QProcess>

namespace tamarel::shell {

ProcessControl::ProcessControl(std::function<void()> beforeRestart)
    : m_beforeRestart(std::move(beforeRestart))
{
}

bool ProcessControl::restart(QString *error)
{
    if (m_beforeRestart)
        m_beforeRestart();
    // The new process gets no arguments, so it carries no link. The hook has already run even when
    // the launch fails.
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), {})) {
        if (error)
            *error = QCoreApplication::translate("ProcessControl", "Could not restart Tamarel");
        return false;
    }
    // quit only asks the event loop to end, so restart returns true before the process exits.
    QCoreApplication::quit();
    return true;
}

} // namespace tamarel::shell
