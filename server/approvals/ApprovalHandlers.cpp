/*
 * Serves the HTTP side of approvals: listing the requests a member may see, recording an approve
 * or reject decision, and saving an organization's approval policies. Approve and reject share
 * decideStored, which finds, decides, saves and re-renders the request inside one database write.
 * They also share announceDecided, which sends notifications only after that write has returned. A
 * Desk maps each request's document type to the Runner that carries it out, and that runner's
 * realtime types are published once a request finishes.
 */
#include "server/approvals/ApprovalHandlers.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Organizations.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

#include <QJsonArray>

namespace tamarel::server::approvals {

namespace {

// Cap on requests fetched per listing; maySee filters after the fetch, so a member can be shown
// fewer than 500 even when more exist.
constexpr std::int64_t kListed = 500;
constexpr qsizetype kMaxNote = 2000;

// A missing field gives an empty string; otherwise the text is trimmed and cut to kMaxNote UTF-16
// units, so a 2500-character note keeps its first 2000.
std::string noteOf(const net::Context &context, const char *field)
{
    return ss(qs(optionalString(context.body(), field).value_or("")).trimmed().left(kMaxNote));
}

// Managers see every request, requesters their own, and anyone else only requests of modules they
// hold View on.
bool maySee(const Request &request, const Asker &asker)
{
    return orgs::hasRight(asker.membership, orgs::OrgRight::Manage) || request.requestedByKey == asker.userKey ||
           orgs::hasRight(asker.membership, request.module, orgs::Action::View);
}

struct Decided {
    Outcome outcome;
    QJsonObject shown;
};

// Runs work on the request named by the :id path parameter, saves it and renders it with its fresh
// decisions and the asker's canAct, all in one write; a request the asker may not see gets the
// same 404 as a missing one.
template <class Work> Decided decideStored(net::Context &context, Work &&work)
{
    const auto asker = askerOf(context);
    return context.services().db.write([&](store::Session &session) {
        auto request = findRequest(session, context.orgId(), context.param("id"));
        if (!request || !maySee(*request, asker)) {
            throw ApiError::notFound("Approval request not found");
        }
        auto outcome = work(session, asker, *request);
        saveStored(session, outcome.request);
        const auto decisions = decisionsOf(session, outcome.request.orgId, outcome.request.id);
        return Decided{outcome, listed(outcome.request, decisions, canAct(outcome.request, asker, decisions))};
    });
}

// Runs after the write has returned, so a failed decision announces nothing; the runner's realtime
// types are published only for a finished request.
void announceDecided(net::Context &context, const Decided &decided, const Runner &runner)
{
    announce(context, decided.outcome.deliveries);
    if (decided.outcome.finished) {
        for (const auto &type : runner.realtimeTypes) {
            context.services().hub.publish(context.orgId(), type);
        }
    }
}

} // namespace

net::HttpResponse listApprovals(net::Context &context)
{
    const auto status = context.query("status").value_or("pending");
    if (status != "pending" && status != "all") {
        throw ApiError::invalidField("status", "must be \"pending\" or \"all\"");
    }
    const auto asker = askerOf(context);
    const auto requests = context.read([&](store::Session &session) {
        QJsonArray shown;
        for (const auto &request : listRequests(session, context.orgId(), status == "pending", kListed)) {
            if (!maySee(request, asker)) {
                continue;
            }
            const auto decisions = decisionsOf(session, request.orgId, request.id);
            shown.append(listed(request, decisions, canAct(request, asker, decisions)));
        }
        return shown;
    });
    return net::ok(QJsonObject{{"requests", requests}});
}

net::Handler approveRequest(std::shared_ptr<const Desk> desk)
{
    return [desk](net::Context &context) {
        const auto note = noteOf(context, "note");
        // Set inside the transaction and read after it; decideStored returns only once the lambda
        // has run, so it is non-null by then.
        const Runner *runner = nullptr;
        const auto decided = decideStored(context, [&](store::Session &session, const Asker &asker, Request &request) {
            runner = &desk->runnerFor(request.docType);
            auto outcome = decide(session, asker, request, Verdict::Approve, note);
            if (!outcome.finished) {
                return outcome;
            }
            QJsonObject result;
            // A 409 from the runner means the target document moved on after the request was made;
            // it is thrown again with a message telling the approver what to do, and every other
            // error passes through unchanged.
            try {
                result = runner->apply(session, outcome.request, asker);
            } catch (const ApiError &error) {
                if (error.status() != 409) {
                    throw;
                }
                throw ApiError::conflict("The document changed after this request was made, so it was not "
                                         "applied. Reject the request, or ask for the change again.");
            }
            // An empty result is a delete, so only a created or changed record puts its id, and
            // its number when the runner names a number field, on the request.
            if (!result.isEmpty()) {
                outcome.request.body.insert("resultDocId", result.value("_id"));
                if (!runner->numberField.empty()) {
                    outcome.request.body.insert("resultDocNumber", result.value(qs(runner->numberField)));
                }
            }
            return outcome;
        });
        announceDecided(context, decided, *runner);
        return net::ok(decided.shown, decided.outcome.finished ? "Approved"
                                                               : "Approval recorded — the next step is "
                                                                 "waiting");
    };
}

net::Handler rejectRequest(std::shared_ptr<const Desk> desk)
{
    return [desk](net::Context &context) {
        const auto reason = noteOf(context, "reason");
        const Runner *runner = nullptr;
        const auto decided = decideStored(context, [&](store::Session &session, const Asker &asker, Request &request) {
            runner = &desk->runnerFor(request.docType);
            auto outcome = decide(session, asker, request, Verdict::Reject, reason);
            // Only a document's own approval (finalize) lets the runner change the document on
            // rejection; other actions run no runner code when rejected.
            if (outcome.request.action == "finalize" && runner->reject) {
                runner->reject(session, outcome.request, asker);
            }
            return outcome;
        });
        announceDecided(context, decided, *runner);
        return net::ok(decided.shown, "Rejected");
    };
}

net::HttpResponse updateApprovalPolicies(net::Context &context)
{
    const auto &member = context.membership();
    orgs::requireRight(member, orgs::OrgRight::Manage);
    // Rights and policy shape are checked before the write opens; the version check inside it
    // keeps a concurrent edit of the organization from being overwritten.
    const auto policies = checkedPolicies(context.body().value("approvalPolicies"));
    const auto now = context.services().clock.nowMs();
    const auto record = context.services().db.write([&](store::Session &session) {
        auto organization = orgs::loadOrganization(session, member.orgId, true);
        orgs::checkVersion(context.body(), organization.version);
        organization.body.insert("approvalPolicies", policies);
        orgs::saveOrganization(session, organization, now);
        return orgs::organizationRecord(organization, member.role);
    });
    return net::ok(record, "Approval workflows saved");
}

} // namespace tamarel::server::approvals
