#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace tamarel::identity {

class OrganizationSettingsModel;

// The backups tab: this organization's thirty daily slots, a backup now, a
// slot downloaded as a workbook, and a restore confirmed by typing the
// organization's name. Owners and admins only.
class BackupsTabModel : public QObject {
    Q_OBJECT
public:
    // Where a downloaded workbook goes: the screen asks the user, tests keep it.
    using Save = std::function<void(const QByteArray &bytes, const QString &fileName)>;

    explicit BackupsTabModel(OrganizationSettingsModel &settings, Save save = {}, QObject *parent = nullptr);

    bool isManager() const;
    void load();
    bool loading() const { return m_loading; }
    const QJsonArray &backups() const { return m_backups; }
    QString rotationText() const;

    static QString sizeText(double bytes);
    static QString takenAtText(const QString &iso);
    static bool succeeded(const QJsonObject &backup);

    bool running() const { return m_running; }
    void runNow();

    bool downloading(int slot) const { return m_downloading.contains(slot); }
    void download(int slot);

    // The restore dialog: which slot, the name typed so far, and whether it matches.
    int restoreSlot() const { return m_restoreSlot; }
    void openRestore(int slot);
    void closeRestore();
    const QString &typedName() const { return m_typedName; }
    void setTypedName(const QString &text);
    bool canRestore() const;
    bool restoring() const { return m_restoring; }
    void restore();

Q_SIGNALS:
    void changed();

private:
    OrganizationSettingsModel &m_settings;
    Save m_save;
    bool m_loading = false;
    QJsonArray m_backups;
    int m_todaySlot = 0;
    QString m_nextLabel;
    bool m_running = false;
    QSet<int> m_downloading;
    int m_restoreSlot = 0;
    QString m_typedName;
    bool m_restoring = false;
};

} // namespace tamarel::identity
