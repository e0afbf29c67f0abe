/*
 * Acts on a live service the way the client does: one AuthStore backed by in-memory stores and one
 * ServiceClient. Each call first loads the given session's token, user and organizations into that
 * store, so one instance can act as different users in turn. Calls wait for their answer through
 * test::awaitCall. A failed step is recorded as a GoogleTest failure carrying the service's error
 * text, and the methods then return whatever the reply holds, which may be empty.
 */
#include "LiveAccounts.h"

#include "support/ServiceCall.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tamarel;

namespace {

// Every account gets the same password, so sign-in needs only the user id.
const QString kPassword = QStringLiteral("Gulf#Star9");

} // namespace

// m_auth is declared before m_service, so it is fully built when the client takes it.
LiveAccounts::LiveAccounts(const QUrl &service)
    : m_service(m_auth, service)
{
}

QJsonObject LiveAccounts::signUp(const QString &userId)
{
    // An empty session loads an empty token into the store, so sign-up and sign-in go out without
    // credentials.
    const QJsonObject nobody;
    const core::ServiceReply made =
        call(nobody, "POST", QStringLiteral("/api/auth/signup"),
             {{"userId", userId}, {"email", emailOf(userId)}, {"password", kPassword}, {"inviteToken", QString()}});
    EXPECT_TRUE(made.ok()) << made.errorText(QStringLiteral("signup")).toStdString();
    const core::ServiceReply signedIn =
        call(nobody, "POST", QStringLiteral("/api/auth/signin"), {{"userId", userId}, {"password", kPassword}});
    EXPECT_TRUE(signedIn.ok()) << signedIn.errorText(QStringLiteral("signin")).toStdString();
    // The sign-in body is the session; its organizations are those at sign-in time, so refreshed
    // is needed after later memberships.
    return signedIn.body;
}

core::ServiceReply LiveAccounts::call(const QJsonObject &session, const QByteArray &method, const QString &path,
                                      const QJsonObject &body, const QString &orgId)
{
    // Each call overwrites the stored auth, so a call never carries the previous user's token.
    m_auth.setAuth(session.value(u"token").toString(), session.value(u"data").toObject(),
                   session.value(u"organizations"));
    // Without orgId the call uses account scope; an active organization set by an earlier call
    // stays in the store but does not scope this one.
    const auto scope = orgId.isEmpty() ? core::ServiceClient::Scope::Account : core::ServiceClient::Scope::Organization;
    if (!orgId.isEmpty())
        m_auth.setActiveOrg(QJsonObject{{"_id", orgId}});
    return test::awaitCall(m_service, method, path, body, scope);
}

QJsonObject LiveAccounts::refreshed(const QJsonObject &session)
{
    // Only the organizations key is replaced, with the data array of the listing; token and user
    // are kept.
    QJsonObject out = session;
    const core::ServiceReply listed = call(session, "GET", QStringLiteral("/api/organizations"));
    EXPECT_TRUE(listed.ok());
    out.insert(QStringLiteral("organizations"), listed.data().toArray());
    return out;
}

QString LiveAccounts::createOrganization(const QJsonObject &session, const QString &name)
{
    const core::ServiceReply made = call(session, "POST", QStringLiteral("/api/organizations"), {{"name", name}});
    EXPECT_TRUE(made.ok()) << made.errorText(QStringLiteral("organization")).toStdString();
    // An empty string when creation failed and the reply has no _id.
    return made.data().toObject().value(u"_id").toString();
}

void LiveAccounts::join(const QJsonObject &owner, const QString &orgId, const QJsonObject &member, const QString &role)
{
    // The member is invited by the e-mail derived from its user id, the form signUp registered.
    const QString userId = member.value(u"data").toObject().value(u"userId").toString();
    const core::ServiceReply invited = call(owner, "POST", QStringLiteral("/api/organizations/%1/invite").arg(orgId),
                                            {{"userId", emailOf(userId)}, {"role", role}});
    // ASSERT ends this void method early, so a failed invitation never tries to accept an empty
    // token.
    ASSERT_TRUE(invited.ok()) << invited.errorText(QStringLiteral("invite")).toStdString();
    // The token from the invite answer is accepted as the member, which puts them into the
    // organization with the role.
    const core::ServiceReply accepted = call(member, "POST", QStringLiteral("/api/invitations/accept"),
                                             {{"token", invited.data().toObject().value(u"token").toString()}});
    ASSERT_TRUE(accepted.ok()) << accepted.errorText(QStringLiteral("accept")).toStdString();
}

// The first organization of that name wins; an empty object comes back when none matches.
QJsonObject organizationNamed(const QJsonObject &session, const QString &name)
{
    for (const QJsonValue &org : session.value(u"organizations").toArray()) {
        if (org.toObject().value(u"name").toString() == name)
            return org.toObject();
    }
    return {};
}
