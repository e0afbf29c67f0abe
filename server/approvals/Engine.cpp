/*
 * Decides when a change or a document needs approval, keeps each request's multi-step chain of
 * decisions, and notifies approvers and requesters. A change goes through holdIfRequired, which
 * stores a pending request under a random id. A document's own approval goes through
 * askForApproval or decideOnDocument, which use the document id as the request id. decide records
 * one verdict and advances or finishes the request; its caller must persist the result with
 * saveStored and later pass the deliveries to announce.
 */
#include "server/approvals/Engine.h"

#include "common/money/Decimal.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Encoding.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Memberships.h"
#include "server/orgs/Organizations.h"
#include "server/orgs/Rights.h"

#include <QJsonArray>

#include <algorithm>

namespace tamarel::server::approvals {

namespace {

// Owners and admins count as named by every step.
bool isManager(const std::string &role)
{
    return role == "owner" || role == "admin";
}

std::vector<Step> stepsOfRequest(const Request &request)
{
    return stepsOf(request.body.value("steps").toArray());
}

// The step an approval counts towards; a chain without steps is one step for owners and admins.
Step runningStep(const Request &request)
{
    const auto steps = stepsOfRequest(request);
    if (steps.empty()) {
        return Step{.id = "managers", .roles = {"owner", "admin"}};
    }
    // A request past its last step keeps using the last one: with three steps and currentStep 5,
    // the step at index 2 is used.
    return steps.at(std::min<std::size_t>(request.currentStep, steps.size() - 1));
}

bool namedBy(const Step &step, const std::string &role)
{
    // The delegate field is compared with the member's role, so it names a role, not a person.
    return isManager(role) || std::find(step.roles.begin(), step.roles.end(), role) != step.roles.end() ||
           (!step.delegate.empty() && step.delegate == role);
}

std::string verbOf(const std::string &action)
{
    // update becomes edit, finalize becomes approve, and any other action, such as delete, is used
    // as it is.
    if (action == "update") {
        return "edit";
    }
    return action == "finalize" ? "approve" : action;
}

std::string spaced(std::string docType)
{
    std::replace(docType.begin(), docType.end(), '_', ' ');
    return docType;
}

std::string described(const Request &request)
{
    const auto title = ss(request.body.value("title").toString());
    // For action update, type sales_order and title SO-12 this gives "edit sales order — SO-12";
    // without a title the dash part is left off.
    return verbOf(request.action) + " " + spaced(request.docType) + (title.empty() ? "" : " — " + title);
}

QJsonObject metadataOf(const Request &request)
{
    // The bell opens "/Approvals?id=<approvalId>" and colours a rejected result by `result`.
    return {{"approvalId", qs(request.id)},
            {"result", qs(request.status)},
            {"docType", qs(request.docType)},
            {"action", qs(request.action)},
            {"link", qs("/Approvals?id=" + request.id)}};
}

// Everyone the running step names, except the requester.
std::vector<notifications::Delivery> tellApprovers(store::Session &session, const Request &request, std::int64_t now)
{
    std::vector<notifications::Delivery> deliveries;
    const auto step = runningStep(request);
    const auto requester = ss(request.body.value("requestedByName").toString());
    for (const auto &[userKey, role] : memberRoles(session, request.orgId)) {
        // The requester is skipped by key only, and each named member gets one notification.
        if (userKey == request.requestedByKey || !namedBy(step, role)) {
            continue;
        }
        deliveries.push_back(notifications::addNotification(
            session,
            {userKey, request.orgId, "approval_request", "Approval needed",
             requester + " asks for approval to " + described(request), metadataOf(request)},
            now));
    }
    return deliveries;
}

notifications::Delivery tellRequester(store::Session &session, const Request &request, std::int64_t now)
{
    // A reason is appended only to a rejection that has one, as in "...was rejected: over budget".
    const bool approved = request.status == "approved";
    const auto reason = ss(request.body.value("reason").toString());
    return notifications::addNotification(
        session,
        {request.requestedByKey, request.orgId, "approval_result", approved ? "Request approved" : "Request rejected",
         "Your request to " + described(request) + (approved ? " was approved" : " was rejected") +
             (!approved && !reason.empty() ? ": " + reason : ""),
         metadataOf(request)},
        now);
}

Request newRequest(const Asker &asker, const WorkflowModule &module, const Policy &policy, const Facts &facts)
{
    Request request;
    request.orgId = asker.membership.orgId;
    request.docType = module.docType;
    request.module = module.key;
    request.createdAt = asker.now;
    request.updatedAt = asker.now;
    // The policy's steps are copied into the request, and runningStep and decide read them from
    // this body, so later policy edits leave an open request's chain unchanged.
    request.body = {{"title", qs(facts.title)},
                    {"amount", money::decimalNumber(facts.amount, money::kFilsScale)},
                    {"steps", stepsJson(policy.steps)}};
    return request;
}

} // namespace

Asker askerOf(const net::Context &context)
{
    return {context.user().userKey, context.user().userId, context.membership(), context.services().clock.nowMs()};
}

std::optional<Outcome> holdIfRequired(store::Session &session, const Asker &asker, const Change &change)
{
    // Returning nothing lets the caller apply the change directly; that happens when the module
    // has no workflow, the policy does not cover the action, or the change's facts do not trigger
    // it.
    const auto *module = workflowModule(change.module);
    if (module == nullptr) {
        return std::nullopt;
    }
    const auto organization = orgs::loadOrganization(session, asker.membership.orgId);
    const auto policy = policyOf(organization.body, module->key);
    if (!coversAction(policy, *module, change.action)) {
        return std::nullopt;
    }
    const auto facts = change.facts();
    if (!triggers(policy, *module, facts)) {
        return std::nullopt;
    }
    auto request = newRequest(asker, *module, policy, facts);
    request.id = randomId();
    request.action = change.action;
    request.targetId = change.targetId;
    request.targetVersion = change.targetVersion;
    request.requestedByKey = asker.userKey;
    request.requestedBy = asker.userId;
    request.body.insert("payload", change.payload);
    request.body.insert("requestedByName", qs(shownName(session, asker.userKey)));
    insertRequest(session, request);
    // The new request is pending and unfinished; its deliveries go to the first step's approvers.
    return Outcome{request, false, tellApprovers(session, request, asker.now)};
}

bool canAct(const Request &request, const Asker &asker, const std::vector<Decision> &decisions)
{
    // The requester is recognised by either key or id, so matching on one of them is enough to bar
    // them.
    if (request.status != "pending" || asker.userKey == request.requestedByKey || asker.userId == request.requestedBy) {
        return false;
    }
    // Only decisions on the current step block acting, so a member whose role two steps name may
    // decide both.
    const bool decidedThisStep = std::any_of(decisions.begin(), decisions.end(), [&](const Decision &decision) {
        return decision.step == request.currentStep && decision.userKey == asker.userKey;
    });
    return !decidedThisStep && namedBy(runningStep(request), asker.membership.role);
}

Outcome decide(store::Session &session, const Asker &asker, Request request, Verdict verdict, const std::string &note)
{
    // In this order, a decided request reports its status and a requester gets the own-request
    // message before canAct's general step refusal.
    if (request.status != "pending") {
        throw ApiError::unprocessable("This request was already " + request.status);
    }
    if (asker.userKey == request.requestedByKey || asker.userId == request.requestedBy) {
        throw ApiError::forbidden("You cannot decide on your own request");
    }
    if (!canAct(request, asker, decisionsOf(session, request.orgId, request.id))) {
        throw ApiError::forbidden("This step of the approval is not yours to decide");
    }
    const Decision decision{request.currentStep,
                            asker.userKey,
                            asker.userId,
                            verdict == Verdict::Approve ? "approved" : "rejected",
                            note,
                            asker.now};
    // A false result is taken as this member having already decided the step.
    if (!addDecision(session, request, decision)) {
        throw ApiError::conflict("You have already decided this step");
    }
    request.updatedAt = asker.now;
    Outcome outcome{request, false, {}};
    auto &decided = outcome.request;
    // A rejection at any step ends the whole request at once and notifies only the requester.
    if (verdict == Verdict::Reject) {
        decided.status = "rejected";
        decided.body.insert("reason", qs(note));
        outcome.finished = true;
        outcome.deliveries.push_back(tellRequester(session, decided, asker.now));
        return outcome;
    }
    const auto step = runningStep(decided);
    // Read again after the insert so the count includes the approval just added.
    const auto decisions = decisionsOf(session, decided.orgId, decided.id);
    const auto approvals = std::count_if(decisions.begin(), decisions.end(), [&](const Decision &each) {
        return each.step == decided.currentStep && each.verdict == "approved";
    });
    // Below the step's quota the request stays on this step with no deliveries: with needed 2, the
    // first approval returns here and the second moves on.
    if (approvals < step.needed) {
        return outcome;
    }
    // An empty chain counts as one step, so its first sufficient approval moves currentStep from 0
    // to 1 and finishes the request; with two steps, leaving step 0 gives 1, which is below 2, so
    // step 1's approvers are told instead.
    const auto stepCount = std::max<std::size_t>(1, stepsOfRequest(decided).size());
    ++decided.currentStep;
    if (static_cast<std::size_t>(decided.currentStep) < stepCount) {
        outcome.deliveries = tellApprovers(session, decided, asker.now);
        return outcome;
    }
    decided.status = "approved";
    if (!note.empty()) {
        decided.body.insert("note", qs(note));
    }
    outcome.finished = true;
    outcome.deliveries.push_back(tellRequester(session, decided, asker.now));
    return outcome;
}

void saveStored(store::Session &session, Request &request)
{
    // A save that saveRequest reports as not made is treated as another decider having changed the
    // request first, and becomes a 409.
    if (!saveRequest(session, request)) {
        throw ApiError::conflict("This request was decided by someone else. Reload it and try again.");
    }
}

namespace {

// The policy that governs the document's own approval, when one does.
struct Governing {
    const WorkflowModule *module = nullptr;
    Policy policy{};
    Facts facts{};
};
// Same checks as holdIfRequired, but against the approve action and the document's own facts.
std::optional<Governing> governing(store::Session &session, const Asker &asker, const Document &document)
{
    const auto *module = workflowModule(document.module);
    if (module == nullptr) {
        return std::nullopt;
    }
    const auto organization = orgs::loadOrganization(session, asker.membership.orgId);
    auto policy = policyOf(organization.body, module->key);
    if (!coversAction(policy, *module, "approve")) {
        return std::nullopt;
    }
    auto facts = document.facts();
    if (!triggers(policy, *module, facts)) {
        return std::nullopt;
    }
    return Governing{module, std::move(policy), std::move(facts)};
}

// The document's request, asked by its creator; a decided one is opened anew.
Outcome openRequest(store::Session &session, const Asker &asker, const Document &document, const Governing &rule)
{
    auto existing = findRequest(session, asker.membership.orgId, document.id);
    // A pending request is returned as it is, with no new notifications; a decided one is rebuilt
    // under the same id, so each document keeps one request.
    if (existing && existing->status == "pending") {
        return Outcome{*existing, false, {}};
    }
    auto request = newRequest(asker, *rule.module, rule.policy, rule.facts);
    request.id = document.id;
    request.action = "finalize";
    request.targetId = document.id;
    request.targetVersion = document.version;
    const auto owner = orgs::findMember(session, asker.membership.orgId, document.owner);
    // The requester is the document's owner, not the asker; an owner who is not a member leaves an
    // empty key and is shown by their id.
    request.requestedByKey = owner ? owner->userKey : std::string();
    request.requestedBy = document.owner;
    request.body.insert("requestedByName", qs(owner ? shownName(session, owner->userKey) : document.owner));
    if (existing) {
        request.version = existing->version;
        reopenRequest(session, request);
    } else {
        insertRequest(session, request);
    }
    return Outcome{request, false, tellApprovers(session, request, asker.now)};
}

} // namespace

std::optional<Outcome> askForApproval(store::Session &session, const Asker &asker, const Document &document)
{
    const auto rule = governing(session, asker, document);
    if (!rule) {
        return std::nullopt;
    }
    // Nothing when no policy governs the document, so the caller goes on without a request.
    return openRequest(session, asker, document, *rule);
}

Outcome decideOnDocument(store::Session &session, const Asker &asker, const Document &document, Verdict verdict,
                         const std::string &note)
{
    const auto rule = governing(session, asker, document);
    // Without a policy only the module's Approve right is checked, and the owner may not approve
    // their own document; the outcome is finished with an empty request.
    if (!rule) {
        orgs::requireRight(asker.membership, document.module, orgs::Action::Approve);
        if (verdict == Verdict::Approve && !document.owner.empty() && document.owner == asker.userId) {
            throw ApiError::forbidden("You cannot approve a document you created");
        }
        return Outcome{{}, true, {}};
    }
    // Opening and deciding happen in one call, and the request is saved here; the returned
    // deliveries are only those that decide produced.
    const auto opened = openRequest(session, asker, document, *rule);
    auto outcome = decide(session, asker, opened.request, verdict, note);
    saveStored(session, outcome.request);
    return outcome;
}

QJsonObject listed(const Request &request, const std::vector<Decision> &decisions, bool canActNow)
{
    // Starts from the stored body so title, amount, steps and payload pass through; the fixed
    // fields inserted afterwards override body keys of the same names.
    auto shown = request.body;
    QJsonArray history;
    for (const auto &decision : decisions) {
        history.append(QJsonObject{{"step", decision.step},
                                   {"userId", qs(decision.userId)},
                                   {"decision", qs(decision.verdict)},
                                   {"note", qs(decision.note)},
                                   {"at", qs(isoTime(decision.at))}});
    }
    shown.insert("_id", qs(request.id));
    shown.insert("docType", qs(request.docType));
    shown.insert("module", qs(request.module));
    shown.insert("action", qs(request.action));
    shown.insert("targetId", qs(request.targetId));
    shown.insert("status", qs(request.status));
    shown.insert("currentStep", request.currentStep);
    shown.insert("requestedBy", qs(request.requestedBy));
    shown.insert("requestedAt", qs(isoTime(request.createdAt)));
    shown.insert("decisions", history);
    shown.insert("canAct", canActNow);
    return shown;
}

void announce(net::Context &context, const std::vector<notifications::Delivery> &deliveries)
{
    auto &hub = context.services().hub;
    // approvals_updated is published even with no deliveries, so every call announces a change to
    // the organization.
    notifications::deliver(hub, deliveries);
    hub.publish(context.orgId(), "approvals_updated");
}

net::HttpResponse answerHeld(net::Context &context, const Outcome &held)
{
    announce(context, held.deliveries);
    // The held request is shown with no decisions and canAct false, since it was just made and its
    // requester cannot act on it.
    return net::pendingApproval(listed(held.request, {}, false));
}

} // namespace tamarel::server::approvals
