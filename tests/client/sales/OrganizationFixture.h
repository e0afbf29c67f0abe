#pragma once

#include "identity/IdentityFixture.h"

// A signed-in owner of a fresh organization on a live service.
class OrganizationTest : public IdentityTest {
protected:
    void SetUp() override;
    // One service call, answered.
    tamarel::core::ServiceReply call(const QByteArray &method, const QString &path, const QJsonObject &body = {});
};
