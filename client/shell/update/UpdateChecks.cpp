#include "shell/update/UpdateChecks.h"

#include "shell/notices/ShellNotices.h"

namespace tamarel::shell {

UpdateChecks::UpdateChecks(Updater &updater, ShellNotices &notices, QObject *parent)
    : QObject(parent)
    , m_updater(updater)
    , m_notices(notices)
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
    m_updater.check(this, [this](const UpdateCheck &result) {
        if (result.update)
            Q_EMIT updateFound(*result.update);
        else if (!result.error.isEmpty())
            m_notices.post(ShellNotices::Kind::Error, tr("Could not check for updates"));
        else
            m_notices.post(ShellNotices::Kind::Success, tr("You're on the latest version"));
        Q_EMIT checkDone();
    });
}

} // namespace tamarel::shell
