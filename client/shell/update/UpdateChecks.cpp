/*
 * Runs an update check through Updater and turns its result into signals: updateFound when there
 * is an update, then checkDone in every case. The start check says nothing more; the requested
 * check also posts an error or a success notice.
 */
#include "shell/update/UpdateChecks.h"

#include "core/notify/Notifier.h"

namespace tamarel::shell {

UpdateChecks::UpdateChecks(Updater &updater, QObject *parent)
    : QObject(parent)
    , m_updater(updater)
{
}

void UpdateChecks::checkAtStart()
{
    m_updater.check(this, [this](const UpdateCheck &result) {
        if (result.update)
            Q_EMIT updateFound(*result.update);
        Q_EMIT checkDone();
    });
}

void UpdateChecks::checkOnRequest()
{
    // An update takes precedence over an error text; the up-to-date notice comes only when there
    // is neither.
    m_updater.check(this, [this](const UpdateCheck &result) {
        if (result.update)
            Q_EMIT updateFound(*result.update);
        else if (!result.error.isEmpty())
            core::notify().error(tr("Could not check for updates"));
        else
            core::notify().success(tr("You're on the latest version"));
        Q_EMIT checkDone();
    });
}

} // namespace tamarel::shell
