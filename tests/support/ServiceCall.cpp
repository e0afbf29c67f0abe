/*
 * Turns the service client's callback interface into a blocking call by spinning the Qt event loop
 * until the callback has stored the reply.
 */
#include "support/ServiceCall.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tamarel::test {

core::ServiceReply awaitCall(core::ServiceClient &service, const QByteArray &method, const QString &path,
                             const QJsonObject &body, core::ServiceClient::Scope scope)
{
    core::ServiceReply out;
    bool done = false;
    QObject holder;
    // Captures out and done by reference, so the callback must run before this frame returns.
    const auto take = [&](const core::ServiceReply &reply) {
        out = reply;
        done = true;
    };
    if (method == "GET")
        service.get(path, &holder, take, scope);
    else if (method == "POST")
        service.post(path, body, &holder, take, scope);
    else if (method == "PUT")
        service.put(path, body, &holder, take, scope);
    else if (method == "PATCH")
        service.patch(path, body, &holder, take, scope);
    else if (method == "DELETE")
        service.remove(path, &holder, take, scope);
    else
        ADD_FAILURE() << "no such method: " << method.constData();
    // qWaitFor processes events until done is set or 20000 ms pass; on timeout, out stays
    // default-constructed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000)) << method.constData() << ' ' << path.toStdString();
    return out;
}

} // namespace tamarel::test
