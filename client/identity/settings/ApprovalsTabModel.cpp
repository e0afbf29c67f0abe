/*
 * Keeps an editable copy of the organization's approval-policy map, keyed by module, and turns UI
 * actions into edits of the selected module's policy. Each mutator funnels through change(), which
 * starts from the selected policy with its defaults filled in, applies one edit, writes it back
 * into the map and emits changed() so the view can redraw. The map is reloaded whenever the
 * settings model emits loaded, and save() sends the whole map in one PATCH and replaces it with
 * the server's copy on success. Editing is refused while the user is not a manager or a save is in
 * flight.
 */
#include "identity/settings/ApprovalsTabModel.h"

#include "app/ClientContext.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "identity/settings/OrganizationSettingsModel.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tamarel::identity {

namespace {

// Scope passed to the service client for the save request.
constexpr auto kAccount = core::ServiceClient::Scope::Account;

// QJsonArray has no string lookup, so arrays of role or action keys are converted to a QStringList
// first; non-string entries become empty strings.
QStringList strings(const QJsonArray &array)
{
    QStringList list;
    for (const QJsonValue &value : array)
        list << value.toString();
    return list;
}

// Keeps a quorum's needed count between 1 and the number of roles, with at least 1 as the ceiling:
// clampNeeded(5, 3) gives 3, clampNeeded(0, 3) gives 1, and clampNeeded(2, 0) gives 1.
int clampNeeded(int needed, qsizetype roles)
{
    return std::clamp(needed, 1, std::max(1, static_cast<int>(roles)));
}

} // namespace

ApprovalsTabModel::ApprovalsTabModel(OrganizationSettingsModel &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    connect(&m_settings, &OrganizationSettingsModel::loaded, this, &ApprovalsTabModel::fill);
    connect(&m_settings, &OrganizationSettingsModel::changed, this, &ApprovalsTabModel::changed);
    fill();
}

const QList<WorkflowModule> &ApprovalsTabModel::modules()
{
    // These lists only feed the static initializer below, which runs once on the first call.
    const QStringList vendorFields{QStringLiteral("amount"), QStringLiteral("vendor")};
    const QStringList customerFields{QStringLiteral("amount"), QStringLiteral("customer")};
    const QStringList nameField{QStringLiteral("name")};
    // Declaration order is the order the editor lists modules and groups; moduleOf returns
    // pointers into this static list, so they stay valid for the program's life.
    static const QList<WorkflowModule> list{
        {"Purchases", "purchase_orders", "Purchase Orders", {"create", "update", "approve"}, vendorFields},
        {"Purchases", "bills", "Bills", {"create", "update", "delete"}, vendorFields},
        {"Finance", "vendor_payments", "Payments Made", {"create"}, vendorFields},
        {"Finance", "payments", "Payments Received", {"create"}, customerFields},
        {"Sales", "quotes", "Quotes", {"create", "update"}, customerFields},
        {"Sales", "sales_orders", "Sales Orders", {"create", "update", "approve"}, customerFields},
        {"Sales", "invoices", "Invoices", {"create", "update"}, customerFields},
        {"Sales", "credit_notes", "Credit Notes", {"create", "update", "approve"}, customerFields},
        {"Contacts", "customers", "Customers", {"create", "update"}, nameField},
        {"Contacts", "vendors", "Vendors", {"create", "update"}, nameField},
        {"Projects", "projects", "Projects", {"create"}, nameField},
    };
    return list;
}

const WorkflowModule *ApprovalsTabModel::moduleOf(const QString &key)
{
    for (const WorkflowModule &module : modules()) {
        if (module.key == key)
            return &module;
    }
    return nullptr;
}

// Any action other than create, update or delete is shown as "Approve".
QString ApprovalsTabModel::actionLabel(const QString &action)
{
    if (action == u"create")
        return QStringLiteral("Create");
    if (action == u"update")
        return QStringLiteral("Edit");
    if (action == u"delete")
        return QStringLiteral("Delete");
    return QStringLiteral("Approve");
}

QString ApprovalsTabModel::actionSentence(const QString &action)
{
    if (action == u"create")
        return QStringLiteral("created");
    if (action == u"update")
        return QStringLiteral("edited");
    if (action == u"delete")
        return QStringLiteral("deleted");
    return QStringLiteral("approved");
}

// Any field other than amount, vendor or customer is shown as "Name".
QString ApprovalsTabModel::fieldLabel(const QString &field)
{
    if (field == u"amount")
        return QStringLiteral("Amount");
    if (field == u"vendor")
        return QStringLiteral("Vendor");
    if (field == u"customer")
        return QStringLiteral("Customer");
    return QStringLiteral("Name");
}

bool ApprovalsTabModel::isMoney(const QString &field)
{
    return field == u"amount";
}

// The first pair of each list is the default operator for a new or re-typed condition: "gte" for
// amount, "contains" for text fields.
QList<QPair<QString, QString>> ApprovalsTabModel::operatorsOf(const QString &field)
{
    if (isMoney(field))
        return {{"gte", "≥"}, {"lte", "≤"}, {"gt", ">"}, {"lt", "<"}, {"eq", "="}, {"ne", "≠"}};
    return {{"contains", "contains"}, {"eq", "is"}, {"ne", "is not"}};
}

// False while a save is in flight, so the edited map cannot change between the PATCH and the reply
// replacing it.
bool ApprovalsTabModel::editable() const
{
    return m_settings.isManager() && !m_saving;
}

// Fills in whatever a stored policy lacks: a module never saved reads as disabled, triggered
// always, matching all, with no conditions and no steps. Present keys of the right type are kept
// as they are.
QJsonObject ApprovalsTabModel::policy(const QString &module) const
{
    QJsonObject stored = m_policies.value(module).toObject();
    if (!stored.value(u"trigger").isObject())
        stored.insert(QStringLiteral("trigger"),
                      QJsonObject{{"mode", "always"}, {"match", "all"}, {"conditions", QJsonArray{}}});
    if (!stored.value(u"steps").isArray())
        stored.insert(QStringLiteral("steps"), QJsonArray{});
    if (!stored.value(u"enabled").isBool())
        stored.insert(QStringLiteral("enabled"), false);
    return stored;
}

QString ApprovalsTabModel::activeText() const
{
    // Counts modules whose filled-in policy is enabled, e.g. bills and quotes enabled gives "2 of
    // 11 active".
    const auto active = std::count_if(modules().begin(), modules().end(), [this](const WorkflowModule &module) {
        return policy(module.key).value(u"enabled").toBool();
    });
    return QStringLiteral("%1 of %2 active").arg(active).arg(modules().size());
}

QString ApprovalsTabModel::summaryOf(const QString &module) const
{
    const QJsonObject stored = policy(module);
    if (!stored.value(u"enabled").toBool())
        return QStringLiteral("Off");
    // An enabled policy with no steps still reads "1 step".
    const auto n = std::max<qsizetype>(1, stored.value(u"steps").toArray().size());
    return QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("step") : QStringLiteral("steps"));
}

QStringList ApprovalsTabModel::availableRoles() const
{
    // Custom roles that repeat "owner", "admin" or each other are listed once, so the first entry
    // is always "owner".
    QStringList roles{QStringLiteral("owner"), QStringLiteral("admin")};
    for (const QString &role : m_settings.customRoles()) {
        if (!roles.contains(role))
            roles << role;
    }
    return roles;
}

void ApprovalsTabModel::select(const QString &module)
{
    // Unknown keys are ignored, so m_selected always names a listed module.
    if (moduleOf(module) == nullptr)
        return;
    m_selected = module;
    Q_EMIT changed();
}

QString ApprovalsTabModel::modeText() const
{
    const QJsonObject stored = current();
    if (!stored.value(u"enabled").toBool())
        return QStringLiteral("Approval off — records post immediately.");
    return stored.value(u"trigger").toObject().value(u"mode").toString() == u"conditions"
               ? QStringLiteral("Held for approval when conditions match before posting.")
               : QStringLiteral("Held for approval on every record before posting.");
}

// An empty or missing "actions" array means every action of the module needs approval, so the
// module's full list is returned.
QStringList ApprovalsTabModel::chosenActions() const
{
    const QStringList stored = strings(current().value(u"actions").toArray());
    return stored.isEmpty() ? moduleOf(m_selected)->actions : stored;
}

QString ApprovalsTabModel::sentence() const
{
    // Builds e.g. "A bill is created or deleted" from "Bills" with create and delete chosen; only
    // one trailing "s" is dropped, so "Purchase Orders" becomes "purchase order".
    QString label = moduleOf(m_selected)->label.toLower();
    if (label.endsWith(u's'))
        label.chop(1);
    QStringList verbs;
    for (const QString &action : chosenActions())
        verbs << actionSentence(action);
    return QStringLiteral("A ") + label + QStringLiteral(" is ") + verbs.join(QStringLiteral(" or "));
}

void ApprovalsTabModel::change(const std::function<void(QJsonObject &)> &edit)
{
    if (!editable())
        return;
    // Starts from the filled-in policy, so the first edit of a module also stores its defaults in
    // the map.
    QJsonObject stored = current();
    edit(stored);
    m_policies.insert(m_selected, stored);
    Q_EMIT changed();
}

QJsonArray ApprovalsTabModel::conditions() const
{
    return current().value(u"trigger").toObject().value(u"conditions").toArray();
}

QJsonArray ApprovalsTabModel::steps() const
{
    return current().value(u"steps").toArray();
}

QString ApprovalsTabModel::newId(const QString &prefix) const
{
    // Six characters drawn from 36 symbols after a one-letter prefix, e.g. "c" for conditions and
    // "s" for steps; no check against existing ids is made.
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString id = prefix;
    for (int i = 0; i < 6; ++i)
        id += QLatin1Char(digits[QRandomGenerator::global()->bounded(36)]);
    return id;
}

void ApprovalsTabModel::setEnabled(bool enabled)
{
    change([enabled](QJsonObject &stored) { stored.insert(QStringLiteral("enabled"), enabled); });
}

void ApprovalsTabModel::toggleAction(const QString &action)
{
    // Works on the effective list, so the first toggle on a module with no stored actions removes
    // one action from the full set.
    QStringList chosen = chosenActions();
    if (chosen.contains(action)) {
        if (chosen.size() == 1)
            return;
        chosen.removeAll(action);
    } else {
        chosen << action;
    }
    // Rebuilds the list in the module's own order: with actions create, update, approve and only
    // approve chosen, adding create stores [create, approve].
    QJsonArray ordered;
    for (const QString &each : moduleOf(m_selected)->actions) {
        if (chosen.contains(each))
            ordered.append(each);
    }
    change([&ordered](QJsonObject &stored) { stored.insert(QStringLiteral("actions"), ordered); });
}

void ApprovalsTabModel::setConditional(bool conditional)
{
    // Switching to conditions with none defined adds a first condition instead, which also sets
    // the mode, so conditional mode is never stored with an empty list here.
    if (conditional && conditions().isEmpty()) {
        addCondition();
        return;
    }
    change([conditional](QJsonObject &stored) {
        QJsonObject trigger = stored.value(u"trigger").toObject();
        trigger.insert(QStringLiteral("mode"), conditional ? QStringLiteral("conditions") : QStringLiteral("always"));
        stored.insert(QStringLiteral("trigger"), trigger);
    });
}

void ApprovalsTabModel::setMatchAll(bool all)
{
    change([all](QJsonObject &stored) {
        QJsonObject trigger = stored.value(u"trigger").toObject();
        trigger.insert(QStringLiteral("match"), all ? QStringLiteral("all") : QStringLiteral("any"));
        stored.insert(QStringLiteral("trigger"), trigger);
    });
}

void ApprovalsTabModel::addCondition()
{
    // A new condition uses the module's first field and that field's default operator with an
    // empty value, e.g. amount with "gte" for bills.
    const QString field = moduleOf(m_selected)->fields.first();
    const QJsonObject condition{
        {"id", newId(QStringLiteral("c"))}, {"field", field}, {"op", operatorsOf(field).first().first}, {"value", ""}};
    change([&condition](QJsonObject &stored) {
        QJsonObject trigger = stored.value(u"trigger").toObject();
        QJsonArray list = trigger.value(u"conditions").toArray();
        list.append(condition);
        trigger.insert(QStringLiteral("conditions"), list);
        trigger.insert(QStringLiteral("mode"), QStringLiteral("conditions"));
        stored.insert(QStringLiteral("trigger"), trigger);
    });
}

void ApprovalsTabModel::removeCondition(int index)
{
    change([index](QJsonObject &stored) {
        QJsonObject trigger = stored.value(u"trigger").toObject();
        QJsonArray list = trigger.value(u"conditions").toArray();
        if (index < 0 || index >= list.size())
            return;
        list.removeAt(index);
        trigger.insert(QStringLiteral("conditions"), list);
        // Removing the last condition drops the trigger back to "always", matching
        // setConditional's refusal to leave conditional mode empty.
        if (list.isEmpty())
            trigger.insert(QStringLiteral("mode"), QStringLiteral("always"));
        stored.insert(QStringLiteral("trigger"), trigger);
    });
}

namespace {

// Applies `edit` to the condition or step at `index` of the list at `path`.
void editAt(QJsonObject &stored, bool inTrigger, const char *list, int index,
            const std::function<void(QJsonObject &)> &edit)
{
    // Conditions live under "trigger" while steps sit directly on the policy, so the edited array
    // is written back into the trigger object or the whole copied policy accordingly. An index out
    // of range leaves the policy untouched.
    QJsonObject holder = inTrigger ? stored.value(u"trigger").toObject() : stored;
    QJsonArray items = holder.value(QLatin1String(list)).toArray();
    if (index < 0 || index >= items.size())
        return;
    QJsonObject item = items.at(index).toObject();
    edit(item);
    items.replace(index, item);
    holder.insert(QLatin1String(list), items);
    if (inTrigger)
        stored.insert(QStringLiteral("trigger"), holder);
    else
        stored = holder;
}

} // namespace

void ApprovalsTabModel::setConditionField(int index, const QString &field)
{
    change([&](QJsonObject &stored) {
        // Money and text fields have different operator sets, so a field change resets the
        // operator to the new field's default and clears the value, which may not fit the new
        // type.
        editAt(stored, true, "conditions", index, [&](QJsonObject &condition) {
            condition.insert(QStringLiteral("field"), field);
            condition.insert(QStringLiteral("op"), operatorsOf(field).first().first);
            condition.insert(QStringLiteral("value"), QString());
        });
    });
}

void ApprovalsTabModel::setConditionOp(int index, const QString &op)
{
    change([&](QJsonObject &stored) {
        editAt(stored, true, "conditions", index,
               [&](QJsonObject &condition) { condition.insert(QStringLiteral("op"), op); });
    });
}

void ApprovalsTabModel::setConditionValue(int index, const QString &value)
{
    change([&](QJsonObject &stored) {
        editAt(stored, true, "conditions", index,
               [&](QJsonObject &condition) { condition.insert(QStringLiteral("value"), value); });
    });
}

void ApprovalsTabModel::addStep()
{
    // A new step is a single-approver step for the first available role, which is always "owner",
    // needing 1 approval with no delegate.
    const QJsonObject step{{"id", newId(QStringLiteral("s"))},
                           {"mode", "single"},
                           {"roles", QJsonArray{availableRoles().first()}},
                           {"n", 1},
                           {"delegate", QJsonValue()}};
    change([&step](QJsonObject &stored) {
        QJsonArray list = stored.value(u"steps").toArray();
        list.append(step);
        stored.insert(QStringLiteral("steps"), list);
    });
}

void ApprovalsTabModel::removeStep(int index)
{
    change([index](QJsonObject &stored) {
        QJsonArray list = stored.value(u"steps").toArray();
        if (index >= 0 && index < list.size())
            list.removeAt(index);
        stored.insert(QStringLiteral("steps"), list);
    });
}

// The step at index is taken out and reinserted at index + by; a move past either end, e.g. index
// 0 by -1, changes nothing.
void ApprovalsTabModel::moveStep(int index, int by)
{
    change([index, by](QJsonObject &stored) {
        QJsonArray list = stored.value(u"steps").toArray();
        const int to = index + by;
        if (index < 0 || index >= list.size() || to < 0 || to >= list.size())
            return;
        const QJsonValue moved = list.at(index);
        list.removeAt(index);
        list.insert(to, moved);
        stored.insert(QStringLiteral("steps"), list);
    });
}

void ApprovalsTabModel::setStepQuorum(int index, bool quorum)
{
    // Read outside the edit so a step with no roles can be given one before its mode changes.
    const QString first = availableRoles().first();
    change([&](QJsonObject &stored) {
        editAt(stored, false, "steps", index, [&](QJsonObject &step) {
            QJsonArray roles = step.value(u"roles").toArray();
            if (roles.isEmpty())
                roles.append(first);
            // Leaving quorum keeps only the first role and forces the needed count to 1; entering
            // quorum clamps the existing count to the role count.
            if (!quorum)
                roles = QJsonArray{roles.first()};
            step.insert(QStringLiteral("mode"), quorum ? QStringLiteral("quorum") : QStringLiteral("single"));
            step.insert(QStringLiteral("roles"), roles);
            step.insert(QStringLiteral("n"), quorum ? clampNeeded(step.value(u"n").toInt(1), roles.size()) : 1);
        });
    });
}

void ApprovalsTabModel::toggleStepRole(int index, const QString &role)
{
    change([&](QJsonObject &stored) {
        editAt(stored, false, "steps", index, [&](QJsonObject &step) {
            QJsonArray roles = step.value(u"roles").toArray();
            const bool quorum = step.value(u"mode").toString() == u"quorum";
            // A single step swaps its one role for the new one; a quorum step adds or removes it,
            // refusing to drop its last role. With roles [owner, admin, clerk] needing 3, removing
            // clerk leaves 2 roles and the count is clamped to 2.
            if (!quorum) {
                roles = QJsonArray{role};
            } else if (roles.contains(role)) {
                if (roles.size() == 1)
                    return;
                roles.removeAt(strings(roles).indexOf(role));
            } else {
                roles.append(role);
            }
            step.insert(QStringLiteral("roles"), roles);
            step.insert(QStringLiteral("n"), quorum ? clampNeeded(step.value(u"n").toInt(1), roles.size()) : 1);
            // A role that was just toggled cannot also be the step's delegate, so a matching
            // delegate is cleared.
            if (step.value(u"delegate").toString() == role)
                step.insert(QStringLiteral("delegate"), QJsonValue());
        });
    });
}

void ApprovalsTabModel::setStepNeeded(int index, int needed)
{
    change([&](QJsonObject &stored) {
        editAt(stored, false, "steps", index, [&](QJsonObject &step) {
            step.insert(QStringLiteral("n"), clampNeeded(needed, step.value(u"roles").toArray().size()));
        });
    });
}

void ApprovalsTabModel::setStepDelegate(int index, const QString &role)
{
    change([&](QJsonObject &stored) {
        editAt(stored, false, "steps", index, [&](QJsonObject &step) {
            // An empty role name clears the delegate by storing JSON null.
            step.insert(QStringLiteral("delegate"), role.isEmpty() ? QJsonValue() : QJsonValue(role));
        });
    });
}

void ApprovalsTabModel::fill()
{
    // Replaces every unsaved edit with the loaded record; the selection is kept.
    m_policies = m_settings.record().value(u"approvalPolicies").toObject();
    Q_EMIT changed();
}

void ApprovalsTabModel::save()
{
    if (!editable())
        return;
    // Emitting here lets the view disable editing and show the saving state before the request
    // goes out.
    m_saving = true;
    Q_EMIT changed();
    m_settings.context().service.patch(
        QStringLiteral("/api/organizations/%1/approval-policies").arg(m_settings.orgId()),
        QJsonObject{{"approvalPolicies", m_policies}}, this,
        [this](const core::ServiceReply &reply) {
            m_saving = false;
            if (reply.ok()) {
                core::notify().success(QStringLiteral("Approval workflows saved"));
                // On success the server's returned map becomes the working copy; on failure local
                // edits are kept so the user can retry.
                m_policies = reply.data().toObject().value(u"approvalPolicies").toObject();
            } else {
                core::notify().error(reply.errorText(QStringLiteral("Failed to save")));
            }
            Q_EMIT changed();
        },
        kAccount);
}

} // namespace tamarel::identity
