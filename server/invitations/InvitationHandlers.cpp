/*
 * HTTP handlers for organization invitations. Each handler checks the caller's rights where
 * needed, runs one database read or write through the invitation store functions, and builds the
 * reply. Token keys are derived per request from two token subkeys. Notifications made inside a
 * write are delivered through the hub only after that write returns, and queued mail is dispatched
 * the same way.
 */
#include "server/invitations/InvitationHandlers.h"

#include "server/auth/Credentials.h"
#include "server/auth/TokenSigner.h"
#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Config.h"
#include "server/core/Json.h"
#include "server/invitations/Invitations.h"
#include "server/mail/Mailer.h"
#include "server/net/Context.h"
#include "server/net/Reply.h"
#include "server/orgs/Memberships.h"
#include "server/orgs/Organizations.h"
#include "server/orgs/Rights.h"
#include "server/store/Database.h"

#include "common/rights/RoleRules.h"

namespace tamarel::server::invitations {

namespace {

// Both subkey labels must stay fixed: changing either one leaves stored invitations unfindable by
// token or their sealed tokens unopenable.
TokenKeys keysOf(net::Context &context)
{
    const auto &tokens = context.services().tokens;
    return TokenKeys{tokens.subkey("invitation"), tokens.subkey("invitation-seal")};
}

void queueInvitationMail(net::Context &context, store::Session &session, const NewInvitation &invitation,
                         const std::string &token)
{
    auto site = context.services().config.publicSiteUrl;
    // Trailing slashes are stripped so that site + path has exactly one slash: "site/" and
    // "site//" both become "site" before "/invitations/accept?token=…" is appended.
    while (!site.empty() && site.back() == '/') {
        site.pop_back();
    }
    const auto path = "/invitations/accept?token=" + token;
    context.services().mailer.queue(
        session,
        {invitation.email, "You're invited to join " + invitation.orgName + " on Tamarel",
         "Hello,\n\n" + invitation.invitedBy + " invited you to join " + invitation.orgName + " on Tamarel as " +
             ss(rights::roleLabel(qs(invitation.role))) +
             ".\n\nOpen the invitation in Tamarel Desktop:\n\n    tamarel:/" + path +
             "\n\nor from your browser:\n\n    " + site + path +
             "\n\nSign in, or sign up, with this email address to accept it. The invitation expires in 7 days and "
             "works once.\n"},
        {{}, invitation.orgId, {}, {}});
}

} // namespace

net::HttpResponse inviteMember(net::Context &context)
{
    orgs::requireRight(context.membership(), orgs::OrgRight::Manage);
    const auto &body = context.body();
    // The address comes from the body field userId. It is trimmed and lowercased before it is
    // checked, compared with users' email_key and stored.
    const auto email = auth::lowerCase(auth::trimmed(requiredString(body, "userId")));
    if (const auto problem = auth::emailProblem(email); !problem.empty()) {
        throw ApiError::invalidField("userId", problem);
    }
    const auto role = auth::trimmed(requiredString(body, "role"));
    auto &services = context.services();
    const auto now = services.clock.nowMs();
    const auto keys = keysOf(context);
    NewInvitation invitation{context.orgId(), {}, email, role, context.user().userId};
    const auto created = services.db.write([&](store::Session &session) {
        const auto organization = orgs::loadOrganization(session, context.orgId());
        // The role is checked against the organization's own roles inside the write, after loading
        // the organization.
        if (!orgs::isGivableRole(organization.body, role)) {
            throw ApiError::invalidField("role", "is not a role of this organization");
        }
        invitation.orgName = ss(organization.body.value("name").toString());
        auto made = createInvitation(session, keys, invitation, now);
        if (services.mailer.configured()) {
            queueInvitationMail(context, session, invitation, made.token);
        }
        return made;
    });
    notifications::deliver(services.hub, created.deliveries);
    if (!services.mailer.configured()) {
        // The invitation stands; its link is for the manager to share.
        return net::created(created.invitation, "Invitation created. E-mail is not set up for this organization: "
                                                "copy the invitation link to send it.");
    }
    // Dispatch runs only after the write has returned, so queued mail goes out for an invitation
    // that has been stored.
    services.mailer.dispatch();
    return net::created(created.invitation, "Invitation sent to " + email);
}

net::HttpResponse listInvitations(net::Context &context)
{
    const auto &member = context.membership();
    orgs::requireRight(member, orgs::OrgRight::OpenSettings);
    // OpenSettings is enough to see pending invitations; their tokens are unsealed only for
    // callers who also hold Manage.
    const bool withTokens = orgs::hasRight(member, orgs::OrgRight::Manage);
    const auto now = context.services().clock.nowMs();
    const auto keys = keysOf(context);
    return net::ok(context.services().db.read(
        [&](store::Session &session) { return pendingInvitations(session, keys, context.orgId(), withTokens, now); }));
}

net::HttpResponse cancelInvitation(net::Context &context)
{
    orgs::requireRight(context.membership(), orgs::OrgRight::Manage);
    const auto &id = context.param("invitationId");
    // A 404 also covers an invitation that exists but is no longer pending, or that belongs to
    // another organization.
    if (!context.services().db.write(
            [&](store::Session &session) { return cancelInvitation(session, context.orgId(), id); })) {
        throw ApiError::notFound("Invitation not found");
    }
    return net::ok(QJsonObject{{"_id", qs(id)}}, "Invitation cancelled");
}

// No right is checked; the token alone finds the invitation, which is returned whatever its
// status, with "expired" computed from the time.
net::HttpResponse readInvitation(net::Context &context)
{
    const auto &token = context.param("token");
    const auto now = context.services().clock.nowMs();
    const auto keys = keysOf(context);
    const auto invitation = context.services().db.read(
        [&](store::Session &session) { return invitationByToken(session, keys, token, now); });
    if (!invitation) {
        throw ApiError::notFound("Invitation not found or has expired.");
    }
    return net::ok(*invitation);
}

net::HttpResponse acceptInvitation(net::Context &context)
{
    const auto token = requiredString(context.body(), "token");
    auto &services = context.services();
    const auto now = services.clock.nowMs();
    const auto keys = keysOf(context);
    const auto accepted = services.db.write([&](store::Session &session) {
        // config.otp is passed as provenEmailNeeded: when set, an account whose email has not been
        // verified cannot accept.
        return invitations::acceptInvitation(session, keys, token, context.user(), services.config.otp, now);
    });
    notifications::deliver(services.hub, accepted.deliveries);
    return net::ok(accepted.answer, "Joined " + ss(accepted.answer.value("orgName").toString()));
}

} // namespace tamarel::server::invitations
