/*
 * Answers the health route with a fixed ok status, checking nothing else.
 */
#include "server/app/Health.h"

#include "server/net/Reply.h"

#include <QJsonObject>

namespace tamarel::server {

net::HttpResponse health(net::Context &)
{
    return net::ok(QJsonObject{{"status", "ok"}});
}

} // namespace tamarel::server
