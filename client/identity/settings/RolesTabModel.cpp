/*
 * Keeps the permissions tab's state: the custom role list, a working copy of the rolePermissions
 * JSON, the roles version and the selected role. fill copies these from the
 * OrganizationSettingsModel record on each load, unless unsaved edits exist. Adding or removing a
 * role goes out at once through patchRoles. Matrix, scope, template and Settings-access edits only
 * change the working copy through setEntry, which marks it dirty, until savePermissions sends it
 * along with the version. Each state change emits changed, which the view uses to rebuild itself.
 */
#include "identity/settings/RolesTabModel.h"

#include "app/ClientContext.h"
#include "common/rights/ModuleKeys.h"
#include "common/rights/RoleRules.h"
#include "core/notify/Notifier.h"
#include "core/permissions/PermissionCache.h"
#include "core/service/ServiceClient.h"
#include "identity/settings/OrganizationSettingsModel.h"

#include <QJsonArray>
#include <QUrl>

namespace tamarel::identity {

namespace {

// Gives every key in a group that group's action list. A key that appears in two groups keeps the
// later list, because insert overwrites.
QJsonObject modulesWith(std::initializer_list<std::pair<QStringList, QStringList>> groups)
{
    QJsonObject modules;
    for (const auto &[keys, actions] : groups)
        for (const QString &key : keys)
            modules.insert(key, QJsonArray::fromStringList(actions));
    return modules;
}

// Gives every module key from moduleKeys just "view"; the read-only preset uses it.
QJsonObject everyModuleViews()
{
    QJsonObject modules;
    for (const auto &module : rights::moduleKeys())
        modules.insert(QString(module.key), QJsonArray{QStringLiteral("view")});
    return modules;
}

} // namespace

// The local action lists are built on every call but are read only by the first call, which
// initialises the static list. Later calls return that same list, so iterators from separate
// calls, as in applyTemplate, compare equal.
const QList<RoleTemplate> &RolesTabModel::templates()
{
    const QStringList viewExport{QStringLiteral("view"), QStringLiteral("export")};
    const QStringList view{QStringLiteral("view")};
    const QStringList viewAdd{QStringLiteral("view"), QStringLiteral("add")};
    const QStringList manage{QStringLiteral("view"), QStringLiteral("add"), QStringLiteral("edit"),
                             QStringLiteral("export")};
    static const QList<RoleTemplate> list{
        {QStringLiteral("accountant"), QStringLiteral("Accountant"),
         QStringLiteral("Read finance & reports, export — no edits"),
         modulesWith({{{"customers", "invoices", "credit_notes", "payments", "vendors", "bills", "accounts", "reports"},
                       viewExport},
                      {{"advance_payments", "vendor_payments", "vendor_credits"}, view}})},
        {QStringLiteral("sales"), QStringLiteral("Sales Rep"), QStringLiteral("Manage the sales cycle"),
         modulesWith({{{"customers", "enquiries", "quotes", "sales_orders", "invoices"}, manage},
                      {{"delivery_notes", "payments", "advance_payments"}, viewAdd},
                      {{"items", "credit_notes", "reports"}, view}})},
        {QStringLiteral("purchaser"), QStringLiteral("Purchaser"), QStringLiteral("Manage the purchasing cycle"),
         modulesWith({{{"vendors", "purchase_orders", "grns", "bills"}, manage},
                      {{"vendor_payments"}, viewAdd},
                      {{"items", "vendor_credits", "reports"}, view}})},
        {QStringLiteral("readonly"), QStringLiteral("Read-Only"), QStringLiteral("View everything, change nothing"),
         everyModuleViews()},
    };
    return list;
}

QString RolesTabModel::roleLabel(const QString &key)
{
    return rights::roleLabel(key);
}

RolesTabModel::RolesTabModel(OrganizationSettingsModel &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    // Each reload of the settings record refills roles and permissions through fill.
    connect(&m_settings, &OrganizationSettingsModel::loaded, this, &RolesTabModel::fill);
}

QString RolesTabModel::orgPath() const
{
    // The id is percent-encoded so that a slash or a space stays inside one path segment; for
    // example "a b" becomes "a%20b".
    return QStringLiteral("/api/organizations/") + QString::fromLatin1(QUrl::toPercentEncoding(m_settings.orgId()));
}

bool RolesTabModel::isManager() const
{
    return m_settings.isManager();
}

bool RolesTabModel::isOwner() const
{
    return m_settings.isOwner();
}

void RolesTabModel::fill()
{
    // Edits not yet saved outlive a reload made for another tab's change.
    if (m_dirty)
        return;
    const QJsonObject &record = m_settings.record();
    m_roles = m_settings.customRoles();
    m_permissions = record.value(u"rolePermissions").toObject();
    // The version defaults to 1 when the record has no rolesVersion.
    m_version = record.value(u"rolesVersion").toDouble(1);
    // The selection is kept if that role still exists. Otherwise the first role is selected, or an
    // empty string when there are no roles, since value(0) on an empty list gives an empty string.
    if (!m_roles.contains(m_selected))
        m_selected = m_roles.value(0);
    Q_EMIT changed();
}

// Sends the full new role list, and m_roleBusy blocks further adds and removes until the reply. On
// failure the local list stays as it was. On success the list comes from the reply when its data
// is an array, and from the sent list otherwise.
void RolesTabModel::patchRoles(const QStringList &roles, std::function<void()> then)
{
    m_roleBusy = true;
    Q_EMIT changed();
    m_settings.context().service.patch(
        orgPath() + QStringLiteral("/roles"), QJsonObject{{"roles", QJsonArray::fromStringList(roles)}}, this,
        [this, roles, then = std::move(then)](const core::ServiceReply &reply) {
            m_roleBusy = false;
            if (!reply.ok()) {
                Q_EMIT changed();
                core::notify().error(reply.errorText(QStringLiteral("Failed to update roles")));
                return;
            }
            m_roles.clear();
            for (const QJsonValue &role :
                 reply.data().isArray() ? reply.data().toArray() : QJsonArray::fromStringList(roles))
                m_roles << role.toString();
            // The organization's version moved on with the roles.
            ++m_version;
            // then runs before the selection check, so addRole's step can select the new role
            // first.
            then();
            if (!m_roles.contains(m_selected))
                m_selected = m_roles.value(0);
            // The permission cache refresh is started with an empty callback; its result is not
            // used here.
            m_settings.context().permissions.refresh(m_settings.orgId(), this, [](const core::PermissionRecord &) {});
            core::notify().success(QStringLiteral("Roles updated"));
            Q_EMIT changed();
        });
}

// Normalises the name by trimming and lowercasing, so "  Accountant " becomes "accountant". A name
// equal to owner or admin, or to an existing role, is rejected.
void RolesTabModel::addRole()
{
    if (!isManager() || m_roleBusy)
        return;
    const QString key = m_newRole.trimmed().toLower();
    if (key.isEmpty())
        return;
    if (key == u"owner" || key == u"admin" || m_roles.contains(key)) {
        core::notify().error(QStringLiteral("Role already exists or is reserved"));
        return;
    }
    // The role list is saved at once, but the new role's scope entry exists only in the working
    // copy, now marked dirty. It must still be saved with Save Permissions; until then fill leaves
    // it alone.
    patchRoles(m_roles + QStringList{key}, [this, key] {
        // A new role sees only its own records until someone widens it.
        QJsonObject entry = m_permissions.value(key).toObject();
        QJsonObject scopes = entry.value(u"scopes").toObject();
        for (const auto &module : rights::moduleKeys()) {
            QJsonObject actions = scopes.value(QString(module.key)).toObject();
            for (const char *action : {"view", "edit", "delete"})
                actions.insert(QLatin1String(action), QStringLiteral("own"));
            scopes.insert(QString(module.key), actions);
        }
        entry.insert(QStringLiteral("scopes"), scopes);
        m_permissions.insert(key, entry);
        m_dirty = true;
        m_selected = key;
        m_newRole.clear();
    });
}

// The last custom role cannot be removed. After confirmation the list is patched without the role,
// and the role's entry stays in the working copy.
void RolesTabModel::removeRole(const QString &role)
{
    if (!isManager() || m_roleBusy || !m_roles.contains(role))
        return;
    if (m_roles.size() <= 1) {
        core::notify().error(QStringLiteral("At least one role required"));
        return;
    }
    core::ConfirmOptions question;
    question.title = QStringLiteral("Remove role");
    question.message = QStringLiteral("Remove role \"%1\"? Members with this role keep it until reassigned.").arg(role);
    question.confirmLabel = QStringLiteral("Remove role");
    question.danger = true;
    m_settings.ask(question, [this, role](bool yes) {
        if (!yes)
            return;
        QStringList rest = m_roles;
        rest.removeAll(role);
        patchRoles(rest, [] {});
    });
}

// Does nothing for an unknown role or the one already selected, which avoids a needless rebuild.
void RolesTabModel::selectRole(const QString &role)
{
    if (m_roles.contains(role) && role != m_selected) {
        m_selected = role;
        Q_EMIT changed();
    }
}

// Returns an empty object when the selected role has no entry.
QJsonObject RolesTabModel::entry() const
{
    return m_permissions.value(m_selected).toObject();
}

// Every working-copy edit goes through here, so each one writes under the selected role, marks the
// copy dirty and triggers a rebuild.
void RolesTabModel::setEntry(const QJsonObject &entry)
{
    m_permissions.insert(m_selected, entry);
    m_dirty = true;
    Q_EMIT changed();
}

// Reads the effective actions through RoleRules rather than the raw JSON, so toggle starts from
// what the matrix shows.
QStringList RolesTabModel::actions(const QString &module) const
{
    if (m_selected.isEmpty())
        return {};
    return rights::RoleRules(m_selected, m_permissions).actions(module);
}

bool RolesTabModel::has(const QString &module, const QString &action) const
{
    return actions(module).contains(action);
}

// For example, with actions [view, edit], toggling edit gives [view] and toggling add gives [view,
// edit, add]. The whole list is written back under modules[module].
void RolesTabModel::toggle(const QString &module, const QString &action)
{
    if (!isManager() || m_selected.isEmpty())
        return;
    QStringList list = actions(module);
    if (list.contains(action))
        list.removeAll(action);
    else
        list << action;
    QJsonObject entry = this->entry();
    QJsonObject modules = entry.value(u"modules").toObject();
    modules.insert(module, QJsonArray::fromStringList(list));
    entry.insert(QStringLiteral("modules"), modules);
    setEntry(entry);
}

QString RolesTabModel::scope(const QString &module, const QString &action) const
{
    // With no role selected the scope reads as "all".
    if (m_selected.isEmpty())
        return QStringLiteral("all");
    return rights::RoleRules(m_selected, m_permissions).scope(module, action);
}

void RolesTabModel::setScope(const QString &module, const QString &action, const QString &scope)
{
    // Only "own" and "all" are accepted; the value is written to scopes[module][action].
    if (!isManager() || m_selected.isEmpty() || (scope != u"own" && scope != u"all"))
        return;
    QJsonObject entry = this->entry();
    QJsonObject scopes = entry.value(u"scopes").toObject();
    QJsonObject actions = scopes.value(module).toObject();
    actions.insert(action, scope);
    scopes.insert(module, actions);
    entry.insert(QStringLiteral("scopes"), scopes);
    setEntry(entry);
}

// An unknown template key is ignored without notice. The template and the role are copied before
// asking because the answer arrives later, and nothing is applied if the selection changed in the
// meantime.
void RolesTabModel::applyTemplate(const QString &key)
{
    if (!isManager())
        return;
    if (m_selected.isEmpty()) {
        core::notify().error(QStringLiteral("Add a role first"));
        return;
    }
    const auto found =
        std::find_if(templates().begin(), templates().end(), [&key](const RoleTemplate &t) { return t.key == key; });
    if (found == templates().end())
        return;
    const RoleTemplate chosen = *found;
    const QString role = m_selected;
    core::ConfirmOptions question;
    question.title = QStringLiteral("Apply \"%1\" template").arg(chosen.label);
    question.message = QStringLiteral("Replace %1's module access with the %2 preset? Approvals & Settings access "
                                      "stay as-is. Click Save Permissions afterwards to persist.")
                           .arg(role, chosen.label);
    question.confirmLabel = QStringLiteral("Apply template");
    m_settings.ask(question, [this, chosen, role](bool yes) {
        if (!yes || role != m_selected)
            return;
        QJsonObject entry = this->entry();
        // The template replaces the whole modules map; the "settings" flag is left as it was.
        entry.insert(QStringLiteral("modules"), chosen.modules);
        entry.insert(QStringLiteral("scope"), QJsonObject{});
        setEntry(entry);
        core::notify().success(
            QStringLiteral("%1 template applied to \"%2\" — review, then Save Permissions").arg(chosen.label, role));
    });
}

bool RolesTabModel::settingsAccess() const
{
    // A missing "settings" key reads as false.
    return entry().value(u"settings").toBool();
}

void RolesTabModel::setSettingsAccess(bool on)
{
    // Only the owner may change this, and only for a selected role.
    if (!isOwner() || m_selected.isEmpty())
        return;
    QJsonObject entry = this->entry();
    entry.insert(QStringLiteral("settings"), on);
    setEntry(entry);
}

// Sends the whole working copy together with m_version. On failure the dirty flag stays set, so a
// later fill still keeps the edits.
void RolesTabModel::savePermissions()
{
    if (!isManager() || m_saving)
        return;
    m_saving = true;
    Q_EMIT changed();
    const QJsonObject body{{"rolePermissions", m_permissions}, {"version", m_version}};
    m_settings.context().service.patch(
        orgPath() + QStringLiteral("/role-permissions"), body, this, [this](const core::ServiceReply &reply) {
            m_saving = false;
            Q_EMIT changed();
            if (!reply.ok()) {
                core::notify().error(reply.errorText(QStringLiteral("Failed to save permissions")));
                return;
            }
            // The version comes from the reply's rolesVersion if present, or else goes up by one;
            // for example, a sent version of 3 with no rolesVersion in the reply becomes 4.
            m_version = reply.data().toObject().value(u"rolesVersion").toDouble(m_version + 1);
            m_dirty = false;
            m_settings.context().permissions.refresh(m_settings.orgId(), this, [](const core::PermissionRecord &) {});
            core::notify().success(QStringLiteral("Permissions saved"));
        });
}

} // namespace tamarel::identity
