#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tamarel::identity {

class OrganizationSettingsModel;

// A quick template: a role's whole `modules` map at once.
struct RoleTemplate {
    QString key, label, title;
    QJsonObject modules;
};

// The permissions tab: custom roles (saved at once) and a working copy of the
// role permissions (saved with "Save Permissions", with the record's version so
// that a save over someone else's is refused).
class RolesTabModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRoleLength = 24;

    explicit RolesTabModel(OrganizationSettingsModel &settings, QObject *parent = nullptr);

    static const QList<RoleTemplate> &templates();
    static QString roleLabel(const QString &key);

    bool isManager() const;
    bool isOwner() const;

    // Roles panel.
    const QStringList &roles() const { return m_roles; }
    bool roleBusy() const { return m_roleBusy; }
    const QString &newRole() const { return m_newRole; }
    void setNewRole(const QString &text) { m_newRole = text.left(kMaxRoleLength); }
    void addRole();
    void removeRole(const QString &role);

    // Access panel, for the selected role.
    const QString &selectedRole() const { return m_selected; }
    void selectRole(const QString &role);
    QStringList actions(const QString &module) const;
    bool has(const QString &module, const QString &action) const;
    void toggle(const QString &module, const QString &action);
    QString scope(const QString &module, const QString &action) const;
    void setScope(const QString &module, const QString &action, const QString &scope);
    void applyTemplate(const QString &key);
    bool settingsAccess() const;
    void setSettingsAccess(bool on);
    const QJsonObject &workingCopy() const { return m_permissions; }
    bool saving() const { return m_saving; }
    void savePermissions();

Q_SIGNALS:
    void changed();

private:
    void fill();
    QJsonObject entry() const;
    void setEntry(const QJsonObject &entry);
    void patchRoles(const QStringList &roles, std::function<void()> then);
    QString orgPath() const;

    OrganizationSettingsModel &m_settings;
    QStringList m_roles;
    QJsonObject m_permissions;
    double m_version = 0;
    QString m_selected;
    QString m_newRole;
    bool m_roleBusy = false;
    bool m_saving = false;
    bool m_dirty = false; // the working copy holds edits not yet saved
};

} // namespace tamarel::identity
