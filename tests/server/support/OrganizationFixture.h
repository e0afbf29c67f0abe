#pragma once

#include "TestServer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tamarel::test {

// An organization owned by Alice on the real service, with helpers to bring
// people in through invitations and to call as any of them.
class OrganizationFixture : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres && postgresUrl().empty()) {
            GTEST_SKIP() << "TAMAREL_TEST_PG_URL is not set";
        }
        server = std::make_unique<TestServer>(GetParam());
        alice = server->signUpAndIn("alice");
        org = server->createOrganization(alice);
    }

    // A call with the bearer token only (the account client).
    Reply call(const Account &who, const std::string &method, const std::string &target, const QJsonObject &body = {})
    {
        return server->client().send(method, target, body, bearer(who.token));
    }
    // A call for the active organization `orgId` (the service client).
    Reply callIn(const Account &who, const std::string &orgId, const std::string &method, const std::string &target,
                 const QJsonObject &body = {})
    {
        return server->client().send(method, target, body, inOrganization(who.token, orgId));
    }
    Reply callIn(const Account &who, const std::string &method, const std::string &target, const QJsonObject &body = {})
    {
        return callIn(who, org, method, target, body);
    }

    std::string orgPath(const std::string &rest = {}) const { return "/api/organizations/" + org + rest; }

    // A fresh session, after the clock moved past the last one.
    Account signedInAgain(Account who)
    {
        const auto reply = server->client().send("POST", "/api/auth/signin",
                                                 QJsonObject{{"userId", QString::fromStdString(who.userId)},
                                                             {"password", QString::fromStdString(who.password)},
                                                             {"deviceId", "test-device-0123456789"}});
        who.token = reply.json.value("token").toString().toStdString();
        EXPECT_FALSE(who.token.empty()) << reply.body;
        return who;
    }

    // Alice invites the account's e-mail with `role`; the token of the answer.
    std::string invite(const Account &who, const std::string &role)
    {
        const auto reply =
            call(alice, "POST", orgPath("/invite"),
                 {{"userId", QString::fromStdString(who.email)}, {"role", QString::fromStdString(role)}});
        EXPECT_EQ(reply.status, 201) << reply.body;
        return reply.data("token");
    }
    // A new account that joins Alice's organization as `role`.
    Account join(const std::string &role, const std::string &prefix = "member")
    {
        auto who = server->signUpAndIn(prefix);
        const auto token = invite(who, role);
        const auto accepted = call(who, "POST", "/api/invitations/accept", {{"token", QString::fromStdString(token)}});
        EXPECT_EQ(accepted.status, 200) << accepted.body;
        return who;
    }
    // Alice's organization gives `role` these permissions (and has it as a custom role).
    void setRole(const std::string &role, const QJsonObject &permissions)
    {
        const auto record = call(alice, "GET", orgPath()).json.value("data").toObject();
        auto roles = record.value("customRoles").toArray();
        const bool builtIn = role == "admin" || role == "sales_rep" || role == "member" || role == "viewer";
        if (!builtIn && !roles.contains(QString::fromStdString(role))) {
            roles.append(QString::fromStdString(role));
            ASSERT_EQ(call(alice, "PATCH", orgPath("/roles"), {{"roles", roles}}).status, 200);
        }
        auto map = record.value("rolePermissions").toObject();
        map.insert(QString::fromStdString(role), permissions);
        const auto saved = call(alice, "PATCH", orgPath("/role-permissions"), {{"rolePermissions", map}});
        ASSERT_EQ(saved.status, 200) << saved.body;
    }

    static QJsonArray listOf(const Reply &reply) { return reply.json.value("data").toArray(); }

    std::unique_ptr<TestServer> server;
    Account alice;
    std::string org;
};

} // namespace tamarel::test
