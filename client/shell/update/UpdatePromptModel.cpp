/*
 * Holds the prompt's state machine and drives the Updater. offer moves to Offered, and updateNow
 * moves to Updating and starts downloadAndInstall. The updater's signals are handled only while
 * Updating, so events that arrive after a failure are dropped. Download events add up to a
 * percentage, installed runs the restart callback, and any failure returns to Offered with the
 * message, keeping the update so the user can retry.
 */
#include "shell/update/UpdatePromptModel.h"

#include <cmath>

namespace tamarel::shell {

UpdatePromptModel::UpdatePromptModel(Updater &updater, Restart restart, QObject *parent)
    : QObject(parent)
    , m_updater(updater)
    , m_restart(std::move(restart))
{
    connect(&m_updater, &Updater::downloadEvent, this, [this](const DownloadEvent &event) {
        if (m_state == State::Updating)
            apply(event);
    });
    connect(&m_updater, &Updater::installed, this, [this] {
        if (m_state == State::Updating)
            succeed();
    });
    connect(&m_updater, &Updater::installFailed, this, [this](const QString &message) {
        if (m_state == State::Updating)
            fail(message);
    });
}

QString UpdatePromptModel::progressText() const
{
    // 100 comes from a Finished event, or from progress whose bytes reach the total.
    if (m_percentage == 100)
        return tr("Installing — the app will restart…");
    if (m_percentage)
        return tr("Downloading… %1%").arg(*m_percentage);
    return tr("Downloading…");
}

void UpdatePromptModel::offer(const Update &update)
{
    if (m_state == State::Updating)
        return;
    m_update = update;
    m_error.clear();
    m_state = State::Offered;
    Q_EMIT changed();
}

void UpdatePromptModel::later()
{
    if (m_state != State::Offered)
        return;
    m_state = State::Hidden;
    m_update.reset();
    m_error.clear();
    Q_EMIT changed();
}

void UpdatePromptModel::updateNow()
{
    if (m_state != State::Offered)
        return;
    m_state = State::Updating;
    m_error.clear();
    m_total = 0;
    m_downloaded = 0;
    m_percentage.reset();
    Q_EMIT changed();
    // The state becomes Updating and changed is emitted before the call, because
    // downloadAndInstall can emit installFailed at once when it refuses; the Updating check then
    // lets fail() handle it.
    m_updater.downloadAndInstall(*m_update);
}

void UpdatePromptModel::apply(const DownloadEvent &event)
{
    switch (event.kind) {
    case DownloadEvent::Kind::Started:
        // A missing content length leaves the total at 0, so the percentage stays unknown until
        // Finished.
        m_total = event.contentLength.value_or(0);
        break;
    case DownloadEvent::Kind::Progress:
        m_downloaded += event.chunkLength;
        // Without a total no percentage is known; the bar stays indeterminate.
        if (m_total > 0)
            m_percentage = static_cast<int>(std::lround(double(m_downloaded) / double(m_total) * 100.0));
        break;
    case DownloadEvent::Kind::Finished:
        m_percentage = 100;
        break;
    }
    Q_EMIT changed();
}

void UpdatePromptModel::succeed()
{
    QString error;
    // A successful restart leaves the state Updating; only a false return goes back to Offered
    // with its reason.
    if (!m_restart(&error))
        fail(error);
}

void UpdatePromptModel::fail(const QString &message)
{
    m_state = State::Offered;
    // An empty message still shows a generic error, so the error label is never left blank after a
    // failure.
    m_error = message.isEmpty() ? tr("Update failed") : message;
    Q_EMIT changed();
}

} // namespace tamarel::shell
