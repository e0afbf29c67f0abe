/*
 * Drives the approval workflow end to end through the HTTP API, once on SQLite and once on
 * Postgres. Each test first stores a policy with setPolicies and then makes a request that the
 * server answers with 202 and a pending approval request. It then decides that request through
 * approve or reject, or through a sales order's status route, and checks that the document changes
 * only once the request is approved. The requests are read back through requestFor and
 * requestsFor, and notificationsOf filters the notification feed by type. The policy must be
 * stored before the request it is meant to hold.
 */
#include "ApprovalFixture.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using namespace tamarel::test;

// Adds fixed invoice line sets and small readers of invoices and notifications to the approval
// fixture.
class ApprovalEngine : public ApprovalFixture {
protected:
    // 60,000 before 5 % VAT: AED 63,000.
    static QJsonArray largeLines() { return {productLine("1", "60000", "0", "fixed", 5)}; }
    // 100 plus 5 % VAT is 105, well under the 50,000 limit, so requireDirectorAbove50000 never
    // holds it.
    static QJsonArray smallLines() { return {productLine("2", "100", "0", "fixed", 5)}; }

    // One single-role director step that fires only when a record's amount is greater than 50000,
    // so largeLines (63,000) is held and smallLines (105) is not.
    void requireDirectorAbove50000()
    {
        setPolicies({{"invoices", policy({step({"director"})}, {amountAbove("50000")})}});
    }
    // Counts what is on the books: only invoices that exist, not ones still waiting for approval.
    QJsonArray invoices() { return dataOf(in("GET", "/api/invoices")).value("invoices").toArray(); }
    // Keeps only the entries of the account's notification list whose type equals the given
    // string, and returns an empty array when there are none.
    QJsonArray notificationsOf(const Account &who, const char *type)
    {
        QJsonArray found;
        for (const auto &each : call(who, "GET", "/api/notifications").json.value("data").toArray()) {
            if (each.toObject().value("type").toString() == type) {
                found.append(each);
            }
        }
        return found;
    }
};

TEST_P(ApprovalEngine, LargeInvoiceWaitsForTheDirectorAndGetsItsNumberWhenApproved)
{
    requireDirectorAbove50000();

    // Goes through at 201, which shows the limit and not the module decides what is held.
    const auto small = asSeller("POST", "/api/invoices", {{"lineItems", smallLines()}, {"status", "unpaid"}});
    EXPECT_EQ(small.status, 201) << "below the limit nothing is held: " << small.body;
    const auto id = heldId(asSeller("POST", "/api/invoices", {{"lineItems", largeLines()}, {"status", "unpaid"}}));
    EXPECT_EQ(invoices().size(), 1) << "the held invoice is not on the books yet";

    // The director is named by the only step, so the request shows canAct; the requester's view of
    // the same request does not.
    const auto seen = requestFor(director, id);
    EXPECT_EQ(seen.value("docType").toString(), "invoice");
    EXPECT_EQ(seen.value("action").toString(), "create");
    // 60,000 plus 5 % VAT gives 63,000, the amount the condition was checked against.
    EXPECT_DOUBLE_EQ(seen.value("amount").toDouble(), 63000.0);
    EXPECT_TRUE(seen.value("canAct").toBool());
    EXPECT_FALSE(requestFor(seller, id).value("canAct").toBool()) << "the requester waits for others";
    EXPECT_EQ(notificationsOf(director, "approval_request").size(), 1);

    const auto approved = approve(director, id, "Fine by me");
    ASSERT_EQ(approved.status, 200) << approved.body;
    const auto number = approved.data("resultDocNumber");
    EXPECT_FALSE(number.empty());

    // The small invoice from before plus the one made on approval.
    ASSERT_EQ(invoices().size(), 2);
    const auto made = in("GET", "/api/invoices/" + approved.data("resultDocId"));
    EXPECT_EQ(made.data("invoiceNumber"), number);
    EXPECT_EQ(made.data("status"), "unpaid") << "issued as the seller asked";
    EXPECT_EQ(made.data("createdBy"), seller.userId) << "made as the requester would have";
    EXPECT_EQ(requestFor(director, id).value("status").toString(), "approved");
    EXPECT_TRUE(requestsFor(director).isEmpty());
    const auto result = notificationsOf(seller, "approval_result");
    ASSERT_EQ(result.size(), 1);
    const auto metadata = result.at(0).toObject().value("metadata").toObject();
    EXPECT_EQ(metadata.value("approvalId").toString().toStdString(), id) << "the bell opens the request";
    EXPECT_EQ(metadata.value("result").toString(), "approved");
    // After approval the request can no longer be acted on, so a second approve answers 422
    // instead of making another invoice.
    EXPECT_EQ(approve(director, id).status, 422) << "a decided request stays decided";
}

TEST_P(ApprovalEngine, HeldCreateEditAndDeleteTakeEffectOnlyWhenApproved)
{
    // Customers hold every action because no actions are given, while bills hold only deletes, so
    // the bill below is created at once.
    setPolicies({{"customers", policy({step({"director"})})}, {"bills", policy({step({"director"})}, {}, {"delete"})}});
    heldId(in("POST", "/api/customers/addcustomers", {{"customerDisplayName", "Gulf Foods"}}));
    const auto bill = in("POST", "/api/bills",
                         {{"vendorId", "vendor-1"},
                          {"billDate", "2026-06-10"},
                          {"lineItems", QJsonArray{QJsonObject{{"qty", "1"}, {"unitPrice", "10"}, {"taxRate", 5}}}}});
    ASSERT_EQ(bill.status, 201) << "bills hold only deletes: " << bill.body;

    // At this point the customer create is the only pending request the director sees, so it is
    // taken from index 0.
    const auto created =
        approve(director, requestsFor(director).at(0).toObject().value("_id").toString().toStdString());
    ASSERT_EQ(created.status, 200) << created.body;
    const auto customer = "/api/customers/" + created.data("resultDocId");
    EXPECT_EQ(in("GET", customer).data("customerCode"), created.data("resultDocNumber"));

    // One held change per case: target is what is read before and after the decision, and
    // afterStatus is what that read answers once the change is approved.
    struct Case {
        const char *name;
        Reply held;
        std::string target;
        int afterStatus;
    };
    // Both changes are sent before the loop, so each has its own request waiting when the loop
    // decides them in turn.
    const auto edit = asSeller("PUT", customer, {{"customerDisplayName", "Gulf Foods LLC"}});
    const auto removal = asSeller("DELETE", "/api/bills/" + bill.data("_id"));
    for (const auto &[name, held, target, afterStatus] :
         {Case{"edit", edit, customer, 200}, Case{"delete", removal, "/api/bills/" + bill.data("_id"), 404}}) {
        SCOPED_TRACE(name);
        const auto id = heldId(held);
        EXPECT_EQ(in("GET", target).status, 200) << "nothing changes while it waits";
        const auto decided = approve(director, id);
        ASSERT_EQ(decided.status, 200) << decided.body;
        EXPECT_EQ(in("GET", target).status, afterStatus);
    }
    // The edit's new name took effect only through the approval above.
    EXPECT_EQ(in("GET", customer).data("customerDisplayName"), "Gulf Foods LLC");
}

TEST_P(ApprovalEngine, NobodyApprovesTheirOwnRequest)
{
    requireDirectorAbove50000();
    // The request is raised by alice, so her own approval or rejection is refused even though she
    // is the owner.
    const auto id = heldId(in("POST", "/api/invoices", {{"lineItems", largeLines()}}));
    EXPECT_FALSE(requestFor(alice, id).value("canAct").toBool());
    EXPECT_EQ(approve(alice, id).status, 403) << "not even the owner";
    EXPECT_EQ(reject(alice, id).status, 403);
    // The seller is not a director, the only role the step names.
    EXPECT_EQ(approve(seller, id).status, 403) << "a role the chain does not name";
    EXPECT_EQ(approve(director, id).status, 200);
}

TEST_P(ApprovalEngine, ApprovingAnEditAfterTheDocumentChangedAnswersConflictAndKeepsTheRequest)
{
    requireDirectorAbove50000();
    // 105 is under the limit, so the draft is made directly at version 1.
    const auto draft = asSeller("POST", "/api/invoices", {{"lineItems", smallLines()}, {"notes", "first"}});
    ASSERT_EQ(draft.status, 201) << draft.body;
    const auto invoice = "/api/invoices/" + draft.data("_id");
    // The edit raises the amount above the limit, so it is held against version 1.
    const auto id = heldId(asSeller("PUT", invoice, {{"lineItems", largeLines()}, {"version", 1}}));
    // Alice's edit of version 1 goes through and moves the invoice past the version the held edit
    // was based on.
    ASSERT_EQ(in("PUT", invoice, {{"notes", "Alice's newer work"}, {"version", 1}}).status, 200);

    EXPECT_EQ(asSeller("PUT", invoice, {{"lineItems", largeLines()}, {"version", 1}}).status, 409)
        << "an edit of an older version is refused at once, not held";
    // The held edit is now stale, so approving it answers 409 and does not overwrite alice's
    // notes.
    EXPECT_EQ(approve(director, id).status, 409);
    EXPECT_EQ(requestFor(director, id).value("status").toString(), "pending") << "open to reject or resubmit";
    EXPECT_TRUE(requestFor(director, id).value("canAct").toBool()) << "the failed approval was not counted";
    EXPECT_EQ(in("GET", invoice).data("notes"), "Alice's newer work");
    // A stale request can still be rejected, and the reason is kept on the request.
    EXPECT_EQ(reject(director, id, "Out of date").status, 200);
    EXPECT_EQ(requestFor(seller, id).value("reason").toString(), "Out of date");
    EXPECT_EQ(in("GET", invoice).data("notes"), "Alice's newer work");
}

TEST_P(ApprovalEngine, QuorumNeedsDistinctApprovers)
{
    // Two approvals are needed, from any mix of the director and admin roles.
    setPolicies({{"invoices", policy({step({"director", "admin"}, "quorum", 2)})}});
    const auto second = join("director", "second");
    const auto id = heldId(asSeller("POST", "/api/invoices", {{"lineItems", smallLines()}}));

    const auto first = approve(director, id);
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.data("status"), "pending");
    // A second approval by the same person does not count toward the quorum of two.
    EXPECT_NE(approve(director, id).status, 200) << "one person counts once";
    EXPECT_EQ(requestFor(director, id).value("status").toString(), "pending");
    EXPECT_TRUE(invoices().isEmpty());

    // A second director completes the quorum, and only then is the invoice made.
    const auto last = approve(second, id);
    ASSERT_EQ(last.status, 200) << last.body;
    EXPECT_EQ(last.data("status"), "approved");
    EXPECT_EQ(invoices().size(), 1);
}

TEST_P(ApprovalEngine, DirectApprovalOfAnOrderFollowsThePolicy)
{
    // The manager may approve sales orders in general, but the policy's chain names only director.
    setRole("manager", {{"modules", QJsonObject{{"sales_orders", QJsonArray{"view", "edit"}}}},
                        {"approvals", QJsonObject{{"sales_orders", true}}}});
    const auto manager = join("manager", "manager");
    // Only the approve action is held, so creating and editing the order go through at once.
    setPolicies({{"sales_orders", policy({step({"director"})}, {}, {"approve"})}});
    const auto order =
        asSeller("POST", "/api/sales-orders",
                 {{"items", QJsonArray{QJsonObject{{"name", "Cable"}, {"quantity", 1}, {"rate", 100}}}}});
    ASSERT_EQ(order.status, 201) << "only approval is held: " << order.body;
    const auto status = "/api/sales-orders/" + order.data("_id") + "/status";
    ASSERT_EQ(asSeller("PATCH", status, {{"status", "pending_approval"}}).status, 200);

    EXPECT_EQ(callIn(manager, "PATCH", status, {{"status", "approved"}}).status, 403)
        << "the approve right does not pass over the chain";
    // The seller created the order and is not named by the chain.
    EXPECT_EQ(asSeller("PATCH", status, {{"status", "approved"}}).status, 403);
    // A plain update may not set the approved status, and answers 422.
    EXPECT_EQ(asSeller("PUT", "/api/sales-orders/" + order.data("_id"), {{"status", "approved"}}).status, 422);
    EXPECT_EQ(in("GET", "/api/sales-orders/" + order.data("_id")).data("status"), "pending_approval")
        << "a body cannot set what approval decides";
    // The approval request is found under the order's own id, with the action finalize.
    EXPECT_EQ(requestFor(director, order.data("_id")).value("action").toString(), "finalize");

    // The director approves through the order's own status route, which completes the one-step
    // chain.
    const auto approved = callIn(director, "PATCH", status, {{"status", "approved"}, {"approverNote", "Go"}});
    ASSERT_EQ(approved.status, 200) << approved.body;
    EXPECT_EQ(in("GET", "/api/sales-orders/" + order.data("_id")).data("status"), "approved");
    EXPECT_EQ(requestFor(director, order.data("_id")).value("status").toString(), "approved");
}

TEST_P(ApprovalEngine, QuorumOnADirectApprovalAnswersPendingUntilComplete)
{
    // Direct approval needs two approvers from director or admin.
    setPolicies({{"sales_orders", policy({step({"director", "admin"}, "quorum", 2)}, {}, {"approve"})}});
    const auto admin = join("admin", "admin");
    const auto order = asSeller("POST", "/api/sales-orders",
                                {{"items", QJsonArray{QJsonObject{{"name", "Cable"}, {"quantity", 1}, {"rate", 100}}}},
                                 {"status", "pending_approval"}});
    const auto status = "/api/sales-orders/" + order.data("_id") + "/status";
    const auto first = callIn(director, "PATCH", status, {{"status", "approved"}});
    // The first of two approvals answers 202 and the order stays pending_approval.
    EXPECT_EQ(first.status, 202) << first.body;
    EXPECT_EQ(in("GET", "/api/sales-orders/" + order.data("_id")).data("status"), "pending_approval");
    // The remaining approval goes through the approvals route, using the order's id as the request
    // id.
    const auto rest = approve(admin, order.data("_id"));
    ASSERT_EQ(rest.status, 200) << rest.body;
    EXPECT_EQ(in("GET", "/api/sales-orders/" + order.data("_id")).data("status"), "approved");
}

TEST_P(ApprovalEngine, WithoutAPolicyTheCreatorDoesNotApproveTheirOwnOrder)
{
    // Without a policy the approve right comes from the role, and the seller's role is given it
    // here.
    setRole("sales_rep", {{"modules", QJsonObject{{"sales_orders", QJsonArray{"view", "add", "edit"}}}},
                          {"approvals", QJsonObject{{"sales_orders", true}}}});
    const auto order = asSeller("POST", "/api/sales-orders",
                                {{"items", QJsonArray{QJsonObject{{"name", "Cable"}, {"quantity", 1}, {"rate", 100}}}},
                                 {"status", "pending_approval"}});
    const auto status = "/api/sales-orders/" + order.data("_id") + "/status";
    // The seller created the order, so even with the right they may not approve it.
    EXPECT_EQ(asSeller("PATCH", status, {{"status", "approved"}}).status, 403);
    // The fixture's director role carries no approvals entry.
    EXPECT_EQ(callIn(director, "PATCH", status, {{"status", "approved"}}).status, 403) << "no approve right";
    // Alice, who is neither the creator nor limited by a role, may approve.
    EXPECT_EQ(in("PATCH", status, {{"status", "approved"}}).status, 200);
}

TEST_P(ApprovalEngine, RejectingAHeldEditOfAPurchaseOrderKeepsTheOrder)
{
    // Only updates of purchase orders are held.
    setPolicies({{"purchase_orders", policy({step({"director"})}, {}, {"update"})}});
    const auto order = asSeller("POST", "/api/purchase-orders",
                                {{"items", QJsonArray{QJsonObject{{"name", "Steel"}, {"quantity", 1}, {"rate", 100}}}},
                                 {"notes", "as agreed"}});
    ASSERT_EQ(order.status, 201) << order.body;
    const auto path = "/api/purchase-orders/" + order.data("_id");
    const auto id = heldId(asSeller("PUT", path, {{"notes", "double it"}}));
    // Rejecting the held edit leaves the order as created: still a draft, with its first notes.
    ASSERT_EQ(reject(director, id, "No").status, 200);
    const auto kept = in("GET", path);
    EXPECT_EQ(kept.data("status"), "draft");
    EXPECT_EQ(kept.data("notes"), "as agreed");
}

// Every test runs once per backend, named after that backend.
INSTANTIATE_TEST_SUITE_P(Backends, ApprovalEngine, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto &c) { return backendName(c.param); });

} // namespace
