// How the approvals screen words requests.
#include "approvals/ApprovalTexts.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace tamarel::approvals;

namespace {

// Builds a pending request whose steps array holds `steps` single-mode entries and whose
// currentStep is given as is, so progress text can be checked against both numbers.
QJsonObject pending(int currentStep, int steps)
{
    QJsonArray chain;
    for (int i = 0; i < steps; ++i)
        chain.append(QJsonObject{{"mode", "single"}});
    return {{"status", "pending"}, {"currentStep", currentStep}, {"steps", chain}};
}

// From the cases, currentStep counts from zero (1 with three steps reads "Step 2 of 3"). An empty
// or missing chain still counts as one step, and a currentStep past the end (5 of 3) is held at
// the last step.
TEST(ApprovalTexts, ProgressCountsStepsAndNeverPassesTheLast)
{
    const std::tuple<QJsonObject, const char *> cases[] = {
        {pending(0, 0), "Step 1 of 1"},
        {pending(1, 3), "Step 2 of 3"},
        {pending(5, 3), "Step 3 of 3"},
        {QJsonObject{{"status", "pending"}}, "Step 1 of 1"},
    };
    for (const auto &[request, text] : cases)
        EXPECT_EQ(progressText(request), QString::fromUtf8(text));
}

TEST(ApprovalTexts, TypesActionsAndRequesters)
{
    EXPECT_EQ(typeLabel("po"), "Purchase Order");
    EXPECT_EQ(typeLabel("payment"), "Customer Payment");
    EXPECT_EQ(typeLabel("credit_note"), "credit_note") << "other types show their key";
    EXPECT_EQ(actionBadge("delete"), "Void");
    EXPECT_EQ(actionBadge("create"), "");
    EXPECT_EQ(actionText("create"), "Create");
    EXPECT_EQ(requesterText({{"requestedBy", "sam"}}), "sam");
    // A requestedByName wins over requestedBy. With neither present, the dash placeholder is
    // shown.
    EXPECT_EQ(requesterText({{"requestedByName", "Sam Q"}, {"requestedBy", "sam"}}), "Sam Q");
    EXPECT_EQ(requesterText({}), "—");
    EXPECT_EQ(amountText({{"amount", 63000}}), "AED 63000.00");
}

TEST(ApprovalTexts, DetailsShowPlainFieldsLabelledAndLinesFromTheirFirstPresentKeys)
{
    const QJsonObject payload{
        {"customerId", "c1"},
        {"dueDate", "2026-01-31"},
        {"is_recurring", true},
        {"payment-terms", "Net 30"},
        {"notes", ""},
        {"billTo", QJsonObject{{"name", "x"}}},
        {"lineItems", QJsonArray{QJsonObject{{"desc", "Cable"}, {"qty", "2"}, {"unitPrice", 5}}, QJsonObject{}}}};
    // Per the expectation, customerId, the empty notes and the object and array values are left
    // out. Keys become sentence-case labels split at capitals, underscores and hyphens, and true
    // reads "Yes".
    const auto fields = plainFields(payload);
    const QList<QPair<QString, QString>> expected{
        {"Due date", "2026-01-31"}, {"Is recurring", "Yes"}, {"Payment terms", "Net 30"}};
    EXPECT_EQ(fields, expected);
    // Every line item becomes a row, even an empty object, whose cells fall back to dashes. The
    // first row has a rate but no amount field, so its amount is a dash too.
    const auto rows = itemRows(payload);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].item, "Cable");
    EXPECT_EQ(rows[0].qty, "2");
    EXPECT_EQ(rows[0].rate, "AED 5.00");
    EXPECT_EQ(rows[0].amount, "—");
    EXPECT_EQ(rows[1].item, "—");
}

} // namespace
