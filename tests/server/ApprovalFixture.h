/*
 * Adds an organization with two role-based accounts and a set of approval helpers on top of
 * BooksFixture. SetUp defines director and sales_rep roles with every right on seven modules, then
 * joins one account to each. The static builders step, policy and amountAbove produce policy JSON,
 * which setPolicies saves as alice. requestsFor, requestFor, approve and reject call the approvals
 * API as any given account.
 */
#pragma once

#include "support/BooksFixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <string>

namespace tamarel::test {

// Alice's organization with a director, a sales representative who may raise
// invoices, quotes, orders and customers, and helpers to set workflows and decide.
class ApprovalFixture : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        // When BooksFixture made no server, roles and accounts are not set up, and director and
        // seller stay default.
        if (!server) {
            return;
        }
        const QJsonArray everything{"view", "add", "edit", "delete"};
        const QJsonObject modules{{"invoices", everything},    {"quotes", everything}, {"sales_orders", everything},
                                  {"customers", everything},   {"bills", everything},  {"purchase_orders", everything},
                                  {"credit_notes", everything}};
        // These roles carry module rights only, with no approvals entry.
        setRole("director", {{"modules", modules}});
        setRole("sales_rep", {{"modules", modules}});
        director = join("director", "director");
        seller = join("sales_rep", "seller");
    }

    // Every step gets the same id. Mode defaults to single with one approver needed.
    static QJsonObject step(const QJsonArray &roles, const char *mode = "single", int n = 1)
    {
        return {{"id", "s000001"}, {"mode", mode}, {"roles", roles}, {"n", n}};
    }
    static QJsonObject policy(const QJsonArray &steps, const QJsonArray &conditions = {},
                              const QJsonArray &actions = {})
    {
        // With no conditions the trigger mode is always, so every record is held.
        QJsonObject made{{"enabled", true},
                         {"trigger", QJsonObject{{"mode", conditions.isEmpty() ? "always" : "conditions"},
                                                 {"match", "all"},
                                                 {"conditions", conditions}}},
                         {"steps", steps}};
        // The actions key is left out when empty, which the policy tests show means every action
        // is held.
        if (!actions.isEmpty()) {
            made.insert("actions", actions);
        }
        return made;
    }
    static QJsonObject amountAbove(const char *value)
    {
        // The limit is sent as a string and compared with gt, so an amount equal to the limit is
        // not above it.
        return {{"id", "c000001"}, {"field", "amount"}, {"op", "gt"}, {"value", value}};
    }
    void setPolicies(const QJsonObject &policies)
    {
        const auto saved = call(alice, "PATCH", orgPath("/approval-policies"), {{"approvalPolicies", policies}});
        // A failing ASSERT here returns only from this helper, and the calling test goes on.
        ASSERT_EQ(saved.status, 200) << saved.body;
    }

    QJsonArray requestsFor(const Account &who, const char *status = "pending")
    {
        const auto reply = callIn(who, "GET", std::string("/api/approvals?status=") + status);
        EXPECT_EQ(reply.status, 200) << reply.body;
        return reply.json.value("data").toObject().value("requests").toArray();
    }
    QJsonObject requestFor(const Account &who, const std::string &id)
    {
        // Looks through requests of every status, and returns an empty object when the id is not
        // found, so its values read as false or empty.
        for (const auto &each : requestsFor(who, "all")) {
            if (each.toObject().value("_id").toString().toStdString() == id) {
                return each.toObject();
            }
        }
        return {};
    }
    Reply approve(const Account &who, const std::string &id, const char *note = "")
    {
        return callIn(who, "POST", "/api/approvals/" + id + "/approve", {{"note", note}});
    }
    Reply reject(const Account &who, const std::string &id, const char *reason = "")
    {
        return callIn(who, "POST", "/api/approvals/" + id + "/reject", {{"reason", reason}});
    }
    Reply asSeller(const std::string &method, const std::string &target, const QJsonObject &body = {})
    {
        return callIn(seller, method, target, body);
    }
    // A held change answers 202 with the request; its id.
    static std::string heldId(const Reply &reply)
    {
        EXPECT_EQ(reply.status, 202) << reply.body;
        EXPECT_EQ(reply.data("status"), "pending_approval") << reply.body;
        return reply.data("_id");
    }

    // Filled by SetUp. The seller is the usual requester and the director the usual approver.
    Account director;
    Account seller;
};

} // namespace tamarel::test
