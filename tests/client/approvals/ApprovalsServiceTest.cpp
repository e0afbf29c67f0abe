// The workflow editor and the approvals list against a live service: a manager
// sets "invoices over AED 50,000 need a director", a seller's large invoice
// waits, and the director approves it from the list, which gives it its number.
#include "OrganizationFixture.h"
#include "support/ServiceCall.h"

#include "approvals/ApprovalDecisionDialog.h"
#include "approvals/ApprovalsModel.h"
#include "approvals/ApprovalsScreen.h"
#include "identity/settings/ApprovalsTabModel.h"
#include "identity/settings/OrganizationSettingsModel.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>

using namespace tamarel;
using approvals::ApprovalsModel;
using identity::ApprovalsTabModel;
using identity::OrganizationSettingsModel;

namespace {

// The default scope for send. Invoice calls pass the organization scope explicitly.
constexpr auto kAccount = core::ServiceClient::Scope::Account;

class ApprovalsServiceTest : public OrganizationTest {
protected:
    void SetUp() override
    {
        OrganizationTest::SetUp();
        // The owner's active organization record. becomeMember later reuses a copy of it with
        // another role.
        m_org = m_auth.activeOrg();
        // Both custom roles may view, add and edit invoices, so which of them can act on a request
        // comes down to the approval policy alone.
        ASSERT_TRUE(send("PATCH", orgPath("/roles"), {{"roles", QJsonArray{"sales_rep", "director"}}}).ok());
        const QJsonArray invoices{"view", "add", "edit"};
        ASSERT_TRUE(send("PATCH", orgPath("/role-permissions"),
                         {{"rolePermissions",
                           QJsonObject{{"sales_rep", QJsonObject{{"modules", QJsonObject{{"invoices", invoices}}}}},
                                       {"director", QJsonObject{{"modules", QJsonObject{{"invoices", invoices}}}}}}}})
                        .ok());
    }

    QString orgPath(const QString &rest = {}) const
    {
        return QStringLiteral("/api/organizations/") + m_org.value(u"_id").toString() + rest;
    }

    // Any method other than PATCH is sent as POST, always awaited to completion.
    core::ServiceReply send(const QByteArray &method, const QString &path, const QJsonObject &body = {},
                            core::ServiceClient::Scope scope = kAccount)
    {
        return test::awaitCall(m_service, method == "PATCH" ? "PATCH" : "POST", path, body, scope);
    }

    // The owner loads the settings screen's record for the approvals tab.
    void openSettings(OrganizationSettingsModel &settings)
    {
        settings.load();
        ASSERT_TRUE(waitUntil([&] { return !settings.loading(); }));
    }

    // The owner invites a new account as `role`; the invitation's token.
    QString invite(const QString &userId, const QString &role)
    {
        const auto invited =
            send("POST", orgPath("/invite"), {{"userId", userId + QStringLiteral("@tamarel.test")}, {"role", role}});
        // Uses EXPECT because the helper returns a value. A failed invite yields an empty token,
        // which the later accept then rejects.
        EXPECT_TRUE(invited.ok()) << invited.errorText("invite").toStdString();
        return invited.data().toObject().value(u"token").toString();
    }
    // The invited account signs up, accepts and works in the organization.
    void becomeMember(const QString &userId, const QString &role, const QString &token)
    {
        // Drops the owner's session first, so the sign-up, sign-in and accept all run as the new
        // account on the same service client.
        m_auth.clearAuth();
        signUp(userId, userId + QStringLiteral("@tamarel.test"), QStringLiteral("Gulf#Star9"));
        signIn(userId, QStringLiteral("Gulf#Star9"));
        const auto accepted = send("POST", QStringLiteral("/api/invitations/accept"), {{"token", token}});
        ASSERT_TRUE(accepted.ok()) << accepted.errorText("accept").toStdString();
        // The active organization is set by hand, as the owner's record with this member's role,
        // since the accept reply is not read.
        QJsonObject org = m_org;
        org.insert(QStringLiteral("role"), role);
        m_auth.setActiveOrg(org);
    }

    void load(ApprovalsModel &model)
    {
        model.load();
        ASSERT_TRUE(waitUntil([&] { return !model.loading(); }));
    }

    QJsonObject m_org;
};

TEST_F(ApprovalsServiceTest, EditorKeepsConditionsAndQuorumsWithinReason)
{
    // mid(4) drops the leading "/api", so the model gets "/organizations/<id>/settings".
    OrganizationSettingsModel settings(context(), orgPath(QStringLiteral("/settings")).mid(4));
    openSettings(settings);
    ApprovalsTabModel tab(settings);
    ASSERT_TRUE(tab.editable());
    // Bills is selected first and starts switched off.
    EXPECT_EQ(tab.selected(), "bills");
    EXPECT_EQ(tab.summaryOf("bills"), "Off");
    tab.setEnabled(true);
    EXPECT_EQ(tab.summaryOf("bills"), "1 step") << "no steps count as one";
    EXPECT_EQ(tab.sentence(), "A bill is created or edited or deleted");

    // Going conditional adds one default condition with gte. Changing its field to vendor resets
    // the operator, and removing the last condition falls back to "always".
    tab.setConditional(true);
    const auto condition = [&] { return tab.current().value(u"trigger").toObject().value(u"conditions").toArray(); };
    ASSERT_EQ(condition().size(), 1);
    EXPECT_EQ(condition().at(0).toObject().value(u"op").toString(), "gte");
    tab.setConditionField(0, "vendor");
    EXPECT_EQ(condition().at(0).toObject().value(u"op").toString(), "contains") << "the new type's first operator";
    tab.removeCondition(0);
    EXPECT_EQ(tab.current().value(u"trigger").toObject().value(u"mode").toString(), "always");
    EXPECT_EQ(tab.modeText(), "Held for approval on every record before posting.");

    // All three actions are toggled off in turn, but the last one cannot be removed, so create is
    // left.
    tab.toggleAction("update");
    tab.toggleAction("delete");
    tab.toggleAction("create");
    EXPECT_EQ(tab.chosenActions(), QStringList{"create"}) << "the last action stays chosen";

    // The new step starts with owner. Adding admin makes two roles, so asking for 3 clamps to 2,
    // and removing admin again clamps to 1.
    tab.addStep();
    tab.setStepQuorum(0, true);
    tab.toggleStepRole(0, "admin");
    tab.setStepNeeded(0, 3);
    const auto step = [&] { return tab.current().value(u"steps").toArray().at(0).toObject(); };
    EXPECT_EQ(step().value(u"n").toInt(), 2) << "two roles cannot need three approvals";
    tab.toggleStepRole(0, "admin");
    EXPECT_EQ(step().value(u"n").toInt(), 1) << "2 of 2 becomes 1 of 1";
    tab.setStepQuorum(0, false);
    EXPECT_EQ(step().value(u"roles").toArray(), QJsonArray{"owner"});

    tab.save();
    ASSERT_TRUE(waitUntil([&] { return !tab.saving(); }));
    EXPECT_EQ(lastToast(), "Approval workflows saved");
    // Reloads from the service, so the summary and actions checked next come from the saved
    // record, not from local edits.
    settings.reload();
    ASSERT_TRUE(waitUntil([&] { return !settings.loading(); }));
    // Only bills is switched on, out of the 11 policies counted.
    EXPECT_EQ(tab.activeText(), "1 of 11 active");
    EXPECT_EQ(tab.policy("bills").value(u"actions").toArray(), QJsonArray{"create"});
}

TEST_F(ApprovalsServiceTest, DirectorApprovesALargeInvoiceFromTheListAndItGetsItsNumber)
{
    {
        OrganizationSettingsModel settings(context(), orgPath(QStringLiteral("/settings")).mid(4));
        openSettings(settings);
        ApprovalsTabModel tab(settings);
        tab.select("invoices");
        tab.setEnabled(true);
        tab.setConditional(true);
        // The result is invoices over 50000 needing one step with the director role.
        tab.setConditionOp(0, "gt");
        tab.setConditionValue(0, "50000");
        tab.addStep();
        tab.toggleStepRole(0, "director");
        tab.save();
        ASSERT_TRUE(waitUntil([&] { return !tab.saving(); }));
        ASSERT_EQ(lastToast(), "Approval workflows saved");
    }

    // Both invitations are issued while the owner is still signed in, since becomeMember clears
    // the session.
    const QString seller = invite("seller1", "sales_rep");
    const QString director = invite("director1", "director");
    becomeMember("seller1", "sales_rep", seller);
    // 60000 at 5% tax gives the 63000 checked below, which is over the 50000 threshold. The
    // service answers 202 with a pending_approval record instead of posting the invoice.
    const QJsonArray large{QJsonObject{{"desc", "Generator"}, {"qty", "1"}, {"unitPrice", "60000"}, {"taxRate", 5}}};
    const auto held = send("POST", "/api/invoices", {{"lineItems", large}, {"status", "unpaid"}},
                           core::ServiceClient::Scope::Organization);
    ASSERT_EQ(held.status, 202);
    EXPECT_EQ(held.data().toObject().value(u"status").toString(), "pending_approval");
    const QString id = held.data().toObject().value(u"_id").toString();

    becomeMember("director1", "director", director);
    ApprovalsModel list(context());
    load(list);
    ASSERT_EQ(list.requests().size(), 1);
    const QJsonObject request = list.requests().first();
    EXPECT_TRUE(request.value(u"canAct").toBool());
    EXPECT_EQ(request.value(u"requestedBy").toString(), "seller1");
    EXPECT_DOUBLE_EQ(request.value(u"amount").toDouble(), 63000.0);

    // The padded note is stored trimmed, as the decision note "Fine" checked at the end shows.
    list.approve(request, QStringLiteral("  Fine  "));
    // Waits for the decision and the reload after it. The approved request then drops out of the
    // pending list.
    ASSERT_TRUE(waitUntil([&] { return list.busyId().isEmpty() && !list.loading(); }));
    EXPECT_EQ(lastToast(), "Approved");
    EXPECT_TRUE(list.requests().isEmpty());
    EXPECT_EQ(list.emptyText(), "No pending approvals");

    // Opening the decided request by its id switches once to "all" and shows it.
    ApprovalsModel opened(context());
    int focused = -1;
    QObject::connect(&opened, &ApprovalsModel::focusReady, [&](int row) { focused = row; });
    // focusOn is set before load. Because the request is no longer pending, the model switches
    // once to the "all" filter and reports the request's row through focusReady.
    opened.focusOn(id);
    opened.load();
    ASSERT_TRUE(waitUntil([&] { return focused >= 0; }));
    EXPECT_EQ(opened.filter(), "all");
    const QJsonObject decided = opened.requests().at(focused);
    EXPECT_EQ(decided.value(u"status").toString(), "approved");
    EXPECT_FALSE(decided.value(u"resultDocNumber").toString().isEmpty()) << "the invoice got its number";
    EXPECT_EQ(decided.value(u"decisions").toArray().at(0).toObject().value(u"note").toString(), "Fine");
}

TEST_F(ApprovalsServiceTest, RejectingTellsTheReasonAndAFailedDecisionSaysWhy)
{
    OrganizationSettingsModel settings(context(), orgPath(QStringLiteral("/settings")).mid(4));
    openSettings(settings);
    ApprovalsTabModel tab(settings);
    tab.select("invoices");
    tab.setEnabled(true);
    // With invoices on and no trigger or steps, every invoice is held, even the 10.50 one below.
    tab.save();
    ASSERT_TRUE(waitUntil([&] { return !tab.saving(); }));

    // The admin is invited before the owner raises the request, because becomeMember signs the
    // owner out.
    const QString admin = invite("admin1", "admin");
    const QJsonArray small{QJsonObject{{"desc", "Cable"}, {"qty", "1"}, {"unitPrice", "10"}, {"taxRate", 5}}};
    ASSERT_EQ(send("POST", "/api/invoices", {{"lineItems", small}}, core::ServiceClient::Scope::Organization).status,
              202);
    ApprovalsModel list(context());
    load(list);
    ASSERT_EQ(list.requests().size(), 1);
    // The approve is still sent, and the service's refusal comes back as the toast text.
    EXPECT_FALSE(list.requests().first().value(u"canAct").toBool()) << "the owner asked: someone else decides";
    list.approve(list.requests().first(), {});
    ASSERT_TRUE(waitUntil([&] { return list.busyId().isEmpty(); }));
    EXPECT_EQ(lastToast(), "You cannot decide on your own request");

    becomeMember("admin1", "admin", admin);
    approvals::ApprovalsScreen screen(context(), QString());
    screen.resize(1000, 700);
    screen.show();
    ApprovalsModel &shown = *screen.model();
    ASSERT_TRUE(waitUntil([&] { return !shown.loading() && !shown.requests().isEmpty(); }));
    // The false flag opens the reject form. Closing while the decision is running is ignored, and
    // the dialog closes once the decision succeeds.
    screen.decision()->openFor(shown.requests().first(), false);
    screen.decision()->textField()->setText(QStringLiteral("Wrong customer"));
    screen.decision()->confirmButton()->click();
    screen.decision()->close();
    EXPECT_TRUE(screen.decision()->isOpen()) << "not dismissed while the decision runs";
    ASSERT_TRUE(waitUntil([&] { return shown.busyId().isEmpty() && !shown.loading(); }));
    EXPECT_FALSE(screen.decision()->isOpen()) << "closed once it went through";
    EXPECT_EQ(lastToast(), "Rejected");
    // The first model, now loading through the shared context with the admin signed in, shows the
    // rejected request and its reason under "all".
    list.setFilter("all");
    ASSERT_TRUE(waitUntil([&] { return !list.loading(); }));
    ASSERT_EQ(list.requests().size(), 1);
    EXPECT_EQ(list.requests().first().value(u"status").toString(), "rejected");
    EXPECT_EQ(list.requests().first().value(u"reason").toString(), "Wrong customer");
}

} // namespace
