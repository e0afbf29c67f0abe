/*
 * Tests the approval policy code directly, without a server. checkedPolicies validates and
 * normalises a policies object, or throws ApiError. policyOf reads one module's Policy from an
 * object holding approvalPolicies. triggers decides whether a record's Facts fire a policy, and
 * coversAction decides whether an action of a module is held. The stored helper passes a policy
 * through checkedPolicies before policyOf, so tests see it as it would be saved.
 */
#include "server/approvals/Policies.h"
#include "server/core/ApiError.h"
#include "server/core/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::server;
using namespace tamarel::server::approvals;

QJsonObject condition(const char *field, const char *op, const char *value)
{
    return {{"id", "c1"}, {"field", field}, {"op", op}, {"value", value}};
}

// Validates the one policy, then wraps the normalised result the way policyOf expects before
// reading it back.
Policy stored(const char *module, const QJsonObject &policy)
{
    return policyOf(
        {{"approvalPolicies", QJsonObject{{module, checkedPolicies(QJsonObject{{module, policy}}).value(module)}}}},
        module);
}

// An enabled policy with no steps, so only its trigger is under test.
Policy conditional(const char *module, const QJsonArray &conditions, const char *match = "all")
{
    return stored(module,
                  {{"enabled", true},
                   {"trigger", QJsonObject{{"mode", "conditions"}, {"match", match}, {"conditions", conditions}}},
                   {"steps", QJsonArray{}}});
}

// One trigger check. facts.amount is in hundredths, so 50000 is 5000000 and 0.01 is 1.
struct TriggerCase {
    const char *name;
    const char *module;
    QJsonArray conditions;
    const char *match;
    Facts facts;
    bool fires;
};

class Triggers : public testing::TestWithParam<TriggerCase> {};

TEST_P(Triggers, FireAsTheirConditionsSay)
{
    const auto &c = GetParam();
    // The module's description is passed along with the policy and the facts, so the same
    // conditions are judged per module.
    EXPECT_EQ(triggers(conditional(c.module, c.conditions, c.match), *workflowModule(c.module), c.facts), c.fires);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Triggers,
    testing::Values(
        TriggerCase{
            "AboveTheLimit", "invoices", {condition("amount", "gt", "50000")}, "all", {.amount = 5000001}, true},
        TriggerCase{"ExactlyTheLimitIsNotAbove",
                    "invoices",
                    {condition("amount", "gt", "50000")},
                    "all",
                    {.amount = 5000000},
                    false},
        TriggerCase{
            "AtLeastTheLimit", "invoices", {condition("amount", "gte", "50000")}, "all", {.amount = 5000000}, true},
        TriggerCase{"FilsCount", "bills", {condition("amount", "gte", "0.01")}, "all", {.amount = 1}, true},
        TriggerCase{"BelowTheLimit", "bills", {condition("amount", "lt", "100")}, "all", {.amount = 9999}, true},
        TriggerCase{"NotEqual", "payments", {condition("amount", "ne", "10")}, "all", {.amount = 1000}, false},
        TriggerCase{"PartyContainsAnyCase",
                    "quotes",
                    {condition("customer", "contains", "acme")},
                    "all",
                    {.party = "ACME Trading LLC"},
                    true},
        TriggerCase{"PartyIsNot", "quotes", {condition("customer", "ne", "Acme")}, "all", {.party = "acme"}, false},
        TriggerCase{
            "NameIs", "customers", {condition("name", "eq", " Gulf Foods ")}, "all", {.name = "gulf foods"}, true},
        TriggerCase{"AllNeedsEach",
                    "invoices",
                    {condition("amount", "gt", "100"), condition("customer", "contains", "acme")},
                    "all",
                    {.amount = 20000, .party = "Gulf"},
                    false},
        TriggerCase{"AnyNeedsOne",
                    "invoices",
                    {condition("amount", "gt", "100"), condition("customer", "contains", "acme")},
                    "any",
                    {.amount = 20000, .party = "Gulf"},
                    true}),
    [](const auto &c) { return std::string(c.param.name); });

// An empty conditions list leaves the policy unconditional, so even empty facts fire it.
TEST(ApprovalPolicies, WithoutConditionsEveryRecordIsHeld)
{
    const auto policy = conditional("invoices", {});
    EXPECT_FALSE(policy.conditional);
    EXPECT_TRUE(triggers(policy, *workflowModule("invoices"), {}));
}

TEST(ApprovalPolicies, ActionsAreKeptInTheModulesOrderAndMissingMeansAll)
{
    const auto sent = checkedPolicies(
        QJsonObject{{"bills", QJsonObject{{"enabled", true}, {"actions", QJsonArray{"delete", "create"}}}},
                    {"quotes", QJsonObject{{"enabled", true}}}});
    // Actions come back in the module's own order, create before delete, whatever order they were
    // sent in.
    EXPECT_EQ(sent.value("bills").toObject().value("actions").toArray(), (QJsonArray{"create", "delete"}));
    const auto bills = policyOf({{"approvalPolicies", sent}}, "bills");
    const auto quotes = policyOf({{"approvalPolicies", sent}}, "quotes");
    EXPECT_FALSE(coversAction(bills, *workflowModule("bills"), "update"));
    EXPECT_TRUE(coversAction(quotes, *workflowModule("quotes"), "update"));
    // With no stored policy nothing is covered.
    EXPECT_FALSE(coversAction(policyOf({}, "quotes"), *workflowModule("quotes"), "create")) << "no policy is off";
}

TEST(ApprovalPolicies, StepsAreKeptWithinTheirRoles)
{
    // Roles are lowercased. A quorum's need is capped at its number of roles, here 3 becomes 2. A
    // single step keeps only its first role and a need of one.
    const auto policy = stored(
        "invoices",
        {{"enabled", true},
         {"steps", QJsonArray{QJsonObject{{"mode", "quorum"}, {"roles", QJsonArray{"Director", "admin"}}, {"n", 3}},
                              QJsonObject{{"mode", "single"},
                                          {"roles", QJsonArray{"owner", "admin"}},
                                          {"n", 2},
                                          {"delegate", "admin"}}}}});
    ASSERT_EQ(policy.steps.size(), 2u);
    EXPECT_EQ(policy.steps[0].roles, (std::vector<std::string>{"director", "admin"}));
    EXPECT_EQ(policy.steps[0].needed, 2) << "a quorum of two roles cannot need three";
    EXPECT_EQ(policy.steps[1].roles, std::vector<std::string>{"owner"}) << "a single approver has one role";
    EXPECT_EQ(policy.steps[1].needed, 1);
    EXPECT_EQ(policy.steps[1].delegate, "admin");
}

TEST(ApprovalPolicies, MalformedPoliciesAreRefused)
{
    // Each object must make checkedPolicies throw. Among them are an unknown module, a non-boolean
    // enabled, empty actions, an unknown trigger mode, a field the module lacks, an operator the
    // field does not take, a non-numeric amount, a step with no roles, and an unknown step mode.
    const QJsonObject cases[] = {
        {{"inventory", QJsonObject{{"enabled", true}}}},
        {{"invoices", QJsonObject{{"enabled", "yes"}}}},
        {{"invoices", QJsonObject{{"actions", QJsonArray{"delete"}}}}},
        {{"invoices", QJsonObject{{"actions", QJsonArray{}}}}},
        {{"invoices", QJsonObject{{"trigger", QJsonObject{{"mode", "sometimes"}}}}}},
        {{"invoices",
          QJsonObject{{"trigger", QJsonObject{{"mode", "conditions"},
                                              {"conditions", QJsonArray{condition("vendor", "eq", "x")}}}}}}},
        {{"invoices",
          QJsonObject{{"trigger", QJsonObject{{"mode", "conditions"},
                                              {"conditions", QJsonArray{condition("amount", "contains", "1")}}}}}}},
        {{"invoices",
          QJsonObject{{"trigger", QJsonObject{{"mode", "conditions"},
                                              {"conditions", QJsonArray{condition("amount", "gt", "fifty")}}}}}}},
        {{"invoices", QJsonObject{{"steps", QJsonArray{QJsonObject{{"mode", "single"}, {"roles", QJsonArray{}}}}}}}},
        {{"invoices",
          QJsonObject{{"steps", QJsonArray{QJsonObject{{"mode", "all"}, {"roles", QJsonArray{"admin"}}}}}}}},
    };
    for (const auto &policies : cases) {
        SCOPED_TRACE(QJsonDocument(policies).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_THROW(checkedPolicies(policies), ApiError);
    }
    // A policies value that is not an object is refused too.
    EXPECT_THROW(checkedPolicies(QJsonArray{}), ApiError);
}

} // namespace
