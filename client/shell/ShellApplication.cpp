/*
 * Delivers every event through QApplication::notify and hands any exception thrown there to the
 * sink set by setErrorSink, rethrowing it unchanged while no sink is set.
 */
#include "shell/ShellApplication.h"

#include <exception>

namespace tamarel::shell {

ShellApplication::ShellApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void ShellApplication::setErrorSink(std::function<void(const QString &)> sink)
{
    m_errorSink = std::move(sink);
}

bool ShellApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        if (!m_errorSink)
            throw;
        m_errorSink(QString::fromUtf8(error.what()));
    } catch (...) {
        if (!m_errorSink)
            throw;
        m_errorSink(QStringLiteral("unknown error"));
    }
    // An event whose exception went to the sink is reported as not handled.
    return false;
}

} // namespace tamarel::shell
