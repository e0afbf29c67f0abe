/*
 * Checks an organization's approval policy map as a save sends it, rewriting each module's policy
 * into canonical form. Later it reads a stored policy back and tests whether a change must be
 * held. checkedPolicies runs each module entry through the checks for trigger, steps and actions,
 * and malformed aborts the whole save with a 400 at the first bad part. policyOf turns the stored
 * JSON into a Policy. coversAction and triggers then decide whether an action is held, with holds
 * testing one condition against the document's Facts. stepsJson and stepsOf convert steps between
 * JSON and Step values.
 */
#include "server/approvals/Policies.h"

#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Json.h"

#include <QJsonArray>

#include <algorithm>

namespace tamarel::server::approvals {

namespace {

constexpr std::size_t kMaxConditions = 20;
constexpr std::size_t kMaxSteps = 10;
constexpr qsizetype kMaxText = 200;

// Money fields accept only the comparisons, and text fields accept only contains, eq and ne;
// checkedTrigger picks the list by the field's type.
const std::vector<std::string> kMoneyOps{"gte", "lte", "gt", "lt", "eq", "ne"};
const std::vector<std::string> kTextOps{"contains", "eq", "ne"};

// Never returns: it throws, and the message is prefixed with the module key, so callers need no
// code after the call.
[[noreturn]] void malformed(const QString &module, const std::string &why)
{
    throw ApiError(400, "approvalPolicies: " + ss(module) + " " + why, "approvalPolicies");
}

bool contains(const std::vector<std::string> &list, std::string_view value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

const ConditionField *fieldOf(const WorkflowModule &module, std::string_view key)
{
    const auto found = std::find_if(module.fields.begin(), module.fields.end(),
                                    [&](const ConditionField &field) { return field.key == key; });
    return found == module.fields.end() ? nullptr : &*found;
}

// The text is trimmed and read at fils scale. A failed reading gives nullopt, which rejects a
// condition when it is saved and makes it false when it is tested.
std::optional<money::Fils> moneyOf(const QString &text)
{
    const auto reading = money::readDecimal(ss(text.trimmed()), money::kFilsScale);
    return reading.ok() ? std::optional(reading.units) : std::nullopt;
}

// Length is checked before trimming, so surrounding spaces count towards the limit. The result is
// lowercased, and a blank role comes back empty for the caller to skip.
QString roleText(const QJsonValue &value, const QString &module)
{
    if (!value.isString() || value.toString().size() > kMaxText) {
        malformed(module, "names a role that is not a text");
    }
    return value.toString().trimmed().toLower();
}

// Missing or null gives an empty list, which means every action. The loop walks the module's
// actions rather than the sent ones, so the output follows module order: ["approve","create"] for
// purchase_orders becomes ["create","approve"]. The size comparison rejects unknown entries,
// non-strings and duplicates. For example, ["create","create"] yields one match against two sent,
// and an empty list is rejected too.
QJsonArray checkedActions(const QJsonValue &value, const WorkflowModule &module, const QString &key)
{
    QJsonArray actions;
    if (value.isUndefined() || value.isNull()) {
        return actions;
    }
    if (!value.isArray()) {
        malformed(key, "actions must be a list");
    }
    const auto sent = value.toArray();
    for (const auto &action : module.actions) {
        if (sent.contains(qs(action))) {
            actions.append(qs(action));
        }
    }
    if (actions.size() != sent.size() || actions.isEmpty()) {
        malformed(key, "actions must be some of the module's own");
    }
    return actions;
}

// A non-object trigger reads as empty, so mode defaults to "always" and match to "all". Each
// condition is rebuilt from only id, field, op and value, so any other keys are dropped.
QJsonObject checkedTrigger(const QJsonValue &value, const WorkflowModule &module, const QString &key)
{
    const auto trigger = value.toObject();
    const auto mode = trigger.value("mode").toString("always");
    const auto match = trigger.value("match").toString("all");
    if ((mode != "always" && mode != "conditions") || (match != "all" && match != "any")) {
        malformed(key, "trigger must be \"always\" or \"conditions\", matching \"all\" or \"any\"");
    }
    const auto sent = trigger.value("conditions").toArray();
    if (static_cast<std::size_t>(sent.size()) > kMaxConditions) {
        malformed(key, "has too many conditions");
    }
    QJsonArray conditions;
    for (const auto &each : sent) {
        const auto condition = each.toObject();
        const auto *field = fieldOf(module, ss(condition.value("field").toString()));
        const auto op = ss(condition.value("op").toString());
        const auto text = condition.value("value").toString();
        // The null check comes first in the ||, so field is never dereferenced when the key is not
        // one of the module's, including when "field" is missing.
        if (field == nullptr || !contains(field->type == FieldType::Money ? kMoneyOps : kTextOps, op) ||
            text.size() > kMaxText || condition.value("id").toString().size() > kMaxText) {
            malformed(key, "has a condition this module cannot test");
        }
        if (field->type == FieldType::Money && !moneyOf(text)) {
            malformed(key, "has an amount condition whose value is not a number");
        }
        conditions.append(QJsonObject{
            {"id", condition.value("id").toString()}, {"field", qs(field->key)}, {"op", qs(op)}, {"value", text}});
    }
    // Without conditions there is nothing to match: every record is held.
    return {
        {"mode", conditions.isEmpty() ? QStringLiteral("always") : mode}, {"match", match}, {"conditions", conditions}};
}

// Missing or null gives no steps. A step that is not an object reads as empty, defaults to
// "single" and then fails for having no role.
QJsonArray checkedSteps(const QJsonValue &value, const QString &key)
{
    if (!value.isUndefined() && !value.isNull() && !value.isArray()) {
        malformed(key, "steps must be a list");
    }
    const auto sent = value.toArray();
    if (static_cast<std::size_t>(sent.size()) > kMaxSteps) {
        malformed(key, "has too many steps");
    }
    QJsonArray steps;
    for (const auto &each : sent) {
        const auto step = each.toObject();
        const auto mode = step.value("mode").toString("single");
        if (mode != "single" && mode != "quorum") {
            malformed(key, "has a step that is neither \"single\" nor \"quorum\"");
        }
        QJsonArray roles;
        for (const auto &role : step.value("roles").toArray()) {
            const auto text = roleText(role, key);
            // Roles are compared after lowercasing, so "Manager" and "manager" count once.
            if (!text.isEmpty() && !roles.contains(text)) {
                roles.append(text);
            }
        }
        if (roles.isEmpty()) {
            malformed(key, "has a step without an approver role");
        }
        // A single step keeps only its first distinct role.
        if (mode == "single") {
            roles = QJsonArray{roles.first()};
        }
        const auto asked = step.value("n").toInt(1);
        // A quorum's count is clamped to its distinct roles: n=5 over 3 roles stores 3, and n=0
        // stores 1. A missing or non-integer n reads as 1.
        const auto needed = mode == "single" ? 1 : std::clamp(asked, 1, static_cast<int>(roles.size()));
        // A non-string delegate is ignored, while a string over the limit throws. A blank delegate
        // is stored as null.
        const auto delegate = step.value("delegate").isString() ? roleText(step.value("delegate"), key) : QString();
        steps.append(QJsonObject{{"id", step.value("id").toString().left(kMaxText)},
                                 {"mode", mode},
                                 {"roles", roles},
                                 {"n", needed},
                                 {"delegate", delegate.isEmpty() ? QJsonValue() : QJsonValue(delegate)}});
    }
    return steps;
}

// Anything that cannot be evaluated is false: a field the module lacks, or a money value that does
// not parse. With money, an op outside the six comparisons is also false.
bool holds(const QJsonObject &condition, const WorkflowModule &module, const Facts &facts)
{
    const auto *field = fieldOf(module, ss(condition.value("field").toString()));
    if (field == nullptr) {
        return false;
    }
    const auto op = condition.value("op").toString();
    if (field->type == FieldType::Money) {
        const auto limit = moneyOf(condition.value("value").toString());
        if (!limit) {
            return false;
        }
        const auto amount = facts.amount;
        return (op == "gte" && amount >= *limit) || (op == "lte" && amount <= *limit) ||
               (op == "gt" && amount > *limit) || (op == "lt" && amount < *limit) || (op == "eq" && amount == *limit) ||
               (op == "ne" && amount != *limit);
    }
    // The "name" field tests the record's own name, and every other text field (vendor, customer)
    // tests the party. Both sides are trimmed and compared case-insensitively.
    const auto actual = qs(field->key == "name" ? facts.name : facts.party).trimmed();
    const auto wanted = condition.value("value").toString().trimmed();
    if (op == "contains") {
        return actual.contains(wanted, Qt::CaseInsensitive);
    }
    const bool same = actual.compare(wanted, Qt::CaseInsensitive) == 0;
    // "eq" returns equality; any other op, which a checked policy limits to "ne", returns its
    // negation.
    return op == "eq" ? same : !same;
}

} // namespace

// The static vector is built once, on the first call; the field locals only matter for that first
// build. The returned reference, and the pointers workflowModule hands out into it, stay valid for
// the rest of the program.
const std::vector<WorkflowModule> &workflowModules()
{
    const ConditionField amount{"amount", FieldType::Money};
    const ConditionField vendor{"vendor", FieldType::Text};
    const ConditionField customer{"customer", FieldType::Text};
    const ConditionField name{"name", FieldType::Text};
    static const std::vector<WorkflowModule> modules = {
        {"purchase_orders", "purchase_order", {"create", "update", "approve"}, {amount, vendor}},
        {"bills", "bill", {"create", "update", "delete"}, {amount, vendor}},
        {"vendor_payments", "vendor_payment", {"create"}, {amount, vendor}},
        {"payments", "payment", {"create"}, {amount, customer}},
        {"quotes", "quote", {"create", "update"}, {amount, customer}},
        {"sales_orders", "sales_order", {"create", "update", "approve"}, {amount, customer}},
        {"invoices", "invoice", {"create", "update"}, {amount, customer}},
        {"credit_notes", "credit_note", {"create", "update", "approve"}, {amount, customer}},
        {"customers", "customer", {"create", "update"}, {name}},
        {"vendors", "vendor", {"create", "update"}, {name}},
        {"projects", "project", {"create"}, {name}},
    };
    return modules;
}

const WorkflowModule *workflowModule(std::string_view key)
{
    const auto &modules = workflowModules();
    const auto found =
        std::find_if(modules.begin(), modules.end(), [&](const WorkflowModule &module) { return module.key == key; });
    return found == modules.end() ? nullptr : &*found;
}

// Only modules present in the sent map are stored, so a module left out has no policy and reads as
// off. A missing "enabled" is stored as false.
QJsonObject checkedPolicies(const QJsonValue &value)
{
    if (!value.isObject()) {
        throw ApiError::invalidField("approvalPolicies", "must be a map of module policies");
    }
    const auto sent = value.toObject();
    QJsonObject policies;
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        const auto *module = workflowModule(ss(it.key()));
        if (module == nullptr || !it.value().isObject()) {
            malformed(it.key(), "is not a module that can carry a workflow");
        }
        const auto policy = it.value().toObject();
        const auto enabled = policy.value("enabled");
        if (!enabled.isUndefined() && !enabled.isBool()) {
            malformed(it.key(), "enabled must be true or false");
        }
        QJsonObject checked{{"enabled", enabled.toBool(false)},
                            {"trigger", checkedTrigger(policy.value("trigger"), *module, it.key())},
                            {"steps", checkedSteps(policy.value("steps"), it.key())}};
        // "actions" is stored only when non-empty. Leaving it out means every action, which
        // matches how policyOf reads an absent list.
        const auto actions = checkedActions(policy.value("actions"), *module, it.key());
        if (!actions.isEmpty()) {
            checked.insert("actions", actions);
        }
        policies.insert(it.key(), checked);
    }
    return policies;
}

// A missing map or module entry reads as an empty object, giving a disabled policy. conditional
// needs both mode "conditions" and at least one condition, so "conditions" with none behaves as
// "always". matchAll holds unless match is exactly "any".
Policy policyOf(const QJsonObject &organization, std::string_view module)
{
    const auto stored = organization.value("approvalPolicies").toObject().value(qs(module)).toObject();
    Policy policy;
    policy.enabled = stored.value("enabled").toBool(false);
    for (const auto &action : stored.value("actions").toArray()) {
        policy.actions.push_back(ss(action.toString()));
    }
    const auto trigger = stored.value("trigger").toObject();
    policy.conditions = trigger.value("conditions").toArray();
    policy.conditional = trigger.value("mode").toString() == "conditions" && !policy.conditions.isEmpty();
    policy.matchAll = trigger.value("match").toString("all") != "any";
    policy.steps = stepsOf(stored.value("steps").toArray());
    return policy;
}

// A disabled policy covers nothing, and neither does an action the module does not list. For
// example, a bills policy with actions ["delete"] covers delete but not create.
bool coversAction(const Policy &policy, const WorkflowModule &module, std::string_view action)
{
    if (!policy.enabled || !contains(module.actions, action)) {
        return false;
    }
    return policy.actions.empty() || contains(policy.actions, action);
}

// For example, with match "any", the conditions amount gte 1000 and vendor contains "acme" fire
// for an amount of 1200 whatever the vendor is. With match "all", both conditions must hold.
bool triggers(const Policy &policy, const WorkflowModule &module, const Facts &facts)
{
    if (!policy.conditional) {
        return true;
    }
    const auto fires = [&](const QJsonValue &condition) { return holds(condition.toObject(), module, facts); };
    return policy.matchAll ? std::all_of(policy.conditions.begin(), policy.conditions.end(), fires)
                           : std::any_of(policy.conditions.begin(), policy.conditions.end(), fires);
}

// Writes the same shape checkedSteps stores, so stepsOf reads it back unchanged; an empty delegate
// becomes null.
QJsonArray stepsJson(const std::vector<Step> &steps)
{
    QJsonArray list;
    for (const auto &step : steps) {
        QJsonArray roles;
        for (const auto &role : step.roles) {
            roles.append(qs(role));
        }
        list.append(QJsonObject{{"id", qs(step.id)},
                                {"mode", step.quorum ? "quorum" : "single"},
                                {"roles", roles},
                                {"n", step.needed},
                                {"delegate", step.delegate.empty() ? QJsonValue() : QJsonValue(qs(step.delegate))}});
    }
    return list;
}

// Reads leniently without throwing. A mode other than "quorum" is single and needs 1. A quorum's
// count is clamped to [1, max(1, roles)], so a quorum with no roles still needs one approval. A
// missing delegate reads as empty, meaning none.
std::vector<Step> stepsOf(const QJsonArray &steps)
{
    std::vector<Step> list;
    for (const auto &each : steps) {
        const auto step = each.toObject();
        Step read{.id = ss(step.value("id").toString()),
                  .quorum = step.value("mode").toString() == "quorum",
                  .delegate = ss(step.value("delegate").toString())};
        for (const auto &role : step.value("roles").toArray()) {
            read.roles.push_back(ss(role.toString()));
        }
        read.needed = read.quorum ? std::clamp(step.value("n").toInt(1), 1, std::max(1, int(read.roles.size()))) : 1;
        list.push_back(read);
    }
    return list;
}

} // namespace tamarel::server::approvals
