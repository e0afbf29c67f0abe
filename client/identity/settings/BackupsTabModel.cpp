/*
 * Drives the backups tab: it loads this organization's backup slots, runs a backup, downloads a
 * slot and restores one, all through the organization settings' service client. The view reads the
 * getters whenever `changed` fires. That signal is emitted both when a request starts and when it
 * ends, so busy flags show at once. Restore is a small state machine: `openRestore` sets the slot,
 * `setTypedName` records what was typed, `canRestore` gates it and `restore` sends it. After a
 * change it reloads both the settings and the slot list.
 */
#include "identity/settings/BackupsTabModel.h"

#include "app/ClientContext.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "identity/settings/OrganizationSettingsModel.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

namespace tamarel::identity {

BackupsTabModel::BackupsTabModel(OrganizationSettingsModel &settings, Save save, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_save(std::move(save))
{
    // Loads the first time the settings arrive for a manager. The empty check means an empty slot
    // list from the server is fetched again on each later `loaded`, and `m_loading` stops two
    // fetches from overlapping.
    connect(&m_settings, &OrganizationSettingsModel::loaded, this, [this] {
        if (isManager() && m_backups.isEmpty() && !m_loading)
            load();
    });
}

bool BackupsTabModel::isManager() const
{
    return m_settings.isManager();
}

void BackupsTabModel::load()
{
    // The flag is set and announced before the request, so the view can show loading while it
    // waits.
    m_loading = true;
    Q_EMIT changed();
    m_settings.context().service.get(QStringLiteral("/api/backups/"), this, [this](const core::ServiceReply &reply) {
        m_loading = false;
        // On failure the previously loaded slots, today's slot and the next-run label are kept.
        if (!reply.ok()) {
            Q_EMIT changed();
            core::notify().error(QStringLiteral("Failed to load backups"));
            return;
        }
        const QJsonObject data = reply.data().toObject();
        m_backups = data.value(u"backups").toArray();
        m_todaySlot = data.value(u"todaySlot").toInt();
        m_nextLabel = data.value(u"nextScheduledLabel").toString();
        Q_EMIT changed();
    });
}

QString BackupsTabModel::rotationText() const
{
    // An empty next-run label shows as a dash, e.g. "… today is slot 7 · next scheduled run —".
    return QStringLiteral("Rolling 30-day rotation · today is slot %1 · next scheduled run %2")
        .arg(m_todaySlot)
        .arg(m_nextLabel.isEmpty() ? QStringLiteral("—") : m_nextLabel);
}

QString BackupsTabModel::sizeText(double bytes)
{
    // The C locale keeps the decimal point a '.' whatever the user's locale. Thresholds are 1024
    // and 1024×1024, e.g. 1536 gives "1.5 KB", 2097152 gives "2.00 MB" and 512 gives "512 B".
    const QLocale c = QLocale::c();
    if (bytes >= 1048576)
        return c.toString(bytes / 1048576, 'f', 2) + QStringLiteral(" MB");
    if (bytes >= 1024)
        return c.toString(bytes / 1024, 'f', 1) + QStringLiteral(" KB");
    return QString::number(static_cast<qint64>(bytes)) + QStringLiteral(" B");
}

QString BackupsTabModel::takenAtText(const QString &iso)
{
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid())
        return QStringLiteral("—");
    // The time is converted to a fixed UTC+4 offset rather than the machine's zone, so every
    // client shows the same wall time.
    return QLocale(QLocale::English, QLocale::UnitedArabEmirates)
        .toString(at.toTimeZone(QTimeZone(4 * 60 * 60)), QStringLiteral("dd MMM yyyy, HH:mm"));
}

bool BackupsTabModel::succeeded(const QJsonObject &backup)
{
    return backup.value(u"status").toString() == u"success";
}

void BackupsTabModel::runNow()
{
    // The flag drops repeated clicks while one run is in flight.
    if (!isManager() || m_running)
        return;
    m_running = true;
    Q_EMIT changed();
    m_settings.context().service.post(QStringLiteral("/api/backups/run"), QJsonObject{}, this,
                                      [this](const core::ServiceReply &reply) {
                                          m_running = false;
                                          Q_EMIT changed();
                                          if (!reply.ok()) {
                                              core::notify().error(reply.errorText(QStringLiteral("Backup failed")));
                                              // The list is reloaded on failure too, because the
                                              // server's slots may have changed either way.
                                              load();
                                              return;
                                          }
                                          core::notify().success(QStringLiteral("Backup completed"));
                                          load();
                                      });
}

void BackupsTabModel::download(int slot)
{
    // Busy state is kept per slot: different slots may download at once, but the same slot is
    // ignored until its reply arrives.
    if (!isManager() || m_downloading.contains(slot))
        return;
    m_downloading.insert(slot);
    Q_EMIT changed();
    m_settings.context().service.download(
        QStringLiteral("/api/backups/%1/download").arg(slot), this, [this, slot](const core::ServiceReply &reply) {
            m_downloading.remove(slot);
            Q_EMIT changed();
            if (!reply.ok()) {
                core::notify().error(reply.errorText(QStringLiteral("Download failed")));
                return;
            }
            if (m_save)
                m_save(reply.bytes, QStringLiteral("backup-slot-%1.xlsx").arg(slot));
            core::notify().success(QStringLiteral("Downloaded!"));
        });
}

void BackupsTabModel::openRestore(int slot)
{
    if (!isManager())
        return;
    // A non-zero slot means the dialog is open, and 0 means closed. Opening always starts with an
    // empty typed name.
    m_restoreSlot = slot;
    m_typedName.clear();
    Q_EMIT changed();
}

void BackupsTabModel::closeRestore()
{
    // Refused while a restore is in flight, so the dialog cannot close under a running request.
    if (m_restoring)
        return;
    m_restoreSlot = 0;
    m_typedName.clear();
    Q_EMIT changed();
}

void BackupsTabModel::setTypedName(const QString &text)
{
    m_typedName = text;
    Q_EMIT changed();
}

bool BackupsTabModel::canRestore() const
{
    // Both sides are trimmed, so leading and trailing spaces are ignored, while case must match
    // exactly. A slot above 0 can only come from `openRestore`, which checks the manager role.
    return m_restoreSlot > 0 && !m_restoring && m_typedName.trimmed() == m_settings.orgName().trimmed();
}

void BackupsTabModel::restore()
{
    if (!canRestore())
        return;
    m_restoring = true;
    Q_EMIT changed();
    const QJsonObject body{{"confirm", true}, {"confirmName", m_typedName.trimmed()}};
    m_settings.context().service.post(QStringLiteral("/api/backups/%1/restore").arg(m_restoreSlot), body, this,
                                      [this](const core::ServiceReply &reply) {
                                          // This is cleared before `closeRestore` below, which
                                          // would otherwise refuse to close.
                                          m_restoring = false;
                                          if (!reply.ok()) {
                                              // On failure the dialog stays open with the typed
                                              // name kept, so the user can retry.
                                              Q_EMIT changed();
                                              core::notify().error(reply.errorText(QStringLiteral("Restore failed")));
                                              return;
                                          }
                                          const QString message = reply.body.value(u"message").toString();
                                          core::notify().success(message.isEmpty() ? QStringLiteral("Restore complete")
                                                                                   : message);
                                          closeRestore();
                                          // A restore replaces the organization's data, so the
                                          // settings are reloaded as well as the slot list.
                                          m_settings.reload();
                                          load();
                                      });
}

} // namespace tamarel::identity
