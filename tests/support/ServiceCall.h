#pragma once

#include "core/service/ServiceClient.h"
#include "core/service/ServiceReply.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace tamarel::test {

// One call through a service client, answered before it returns: `method` is "GET",
// "POST", "PUT", "PATCH" or "DELETE". A call left unanswered for 20 seconds fails the
// test and gives an empty reply.
core::ServiceReply awaitCall(core::ServiceClient &service, const QByteArray &method, const QString &path,
                             const QJsonObject &body = {},
                             core::ServiceClient::Scope scope = core::ServiceClient::Scope::Organization);

} // namespace tamarel::test
