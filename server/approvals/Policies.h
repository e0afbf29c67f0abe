#pragma once

#include "common/money/Fils.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamarel::server::approvals {

enum class FieldType { Money, Text };

struct ConditionField {
    std::string key; // "amount", "customer", "vendor", "name"
    FieldType type;
};

// A module that can carry an approval workflow: the document type its requests
// name, the actions a policy may hold back (canonical order) and what its
// conditions may test.
struct WorkflowModule {
    std::string key;     // permission module, e.g. "invoices"
    std::string docType; // e.g. "invoice"
    std::vector<std::string> actions;
    std::vector<ConditionField> fields;
};

const std::vector<WorkflowModule> &workflowModules();
const WorkflowModule *workflowModule(std::string_view key);

// What a trigger's conditions are tested against: the document's amount in the
// base currency, its party's name, and the record's own name.
struct Facts {
    money::Fils amount = 0;
    std::string party{};
    std::string name{};
    std::string title{}; // how requests describe the document
};

struct Step {
    std::string id{};
    bool quorum = false;
    std::vector<std::string> roles{};
    int needed = 1;         // distinct approvals the step needs
    std::string delegate{}; // a role that may stand in; empty: none
};

// A module's policy as stored; a module without one is off.
struct Policy {
    bool enabled = false;
    std::vector<std::string> actions; // empty: every action of the module
    bool conditional = false;         // trigger "conditions" rather than "always"
    bool matchAll = true;
    QJsonArray conditions;
    std::vector<Step> steps;
};

// The whole map as a save sends it, checked and put in canonical form (actions in
// the module's order, each quorum's count within its roles); 400 naming
// "approvalPolicies" for an unknown module or a malformed part.
QJsonObject checkedPolicies(const QJsonValue &value);

// The stored policy of `module` in the organization's record.
Policy policyOf(const QJsonObject &organization, std::string_view module);

bool coversAction(const Policy &policy, const WorkflowModule &module, std::string_view action);
// Whether the trigger fires for the facts: "always", or its conditions combined all/any.
bool triggers(const Policy &policy, const WorkflowModule &module, const Facts &facts);

QJsonArray stepsJson(const std::vector<Step> &steps);
std::vector<Step> stepsOf(const QJsonArray &steps);

} // namespace tamarel::server::approvals
