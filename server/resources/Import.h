#pragma once

#include "server/net/Http.h"
#include "server/resources/Resource.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <functional>
#include <string>

namespace tamarel::server::net {
class Context;
}

namespace tamarel::server::resources {

// What an import does with one row before it is stored: an error message refuses
// the row, an empty text keeps it (the row may be adjusted in place).
using RowCheck = std::function<std::string(QJsonObject &row)>;
// Work that goes with each stored row, in the same transaction.
using RowStored = std::function<void(store::Session &session, const QJsonObject &record)>;

// POST /api/<path>/import with {<payloadKey>: [rows]}: every accepted row becomes a
// record as a create would make it, all in one transaction; the answer `data` is
// {imported, failed, errors: [{row, message}]}, rows counted from 1.
net::HttpResponse importRecords(net::Context &context, const Resource &resource, const char *payloadKey,
                                const RowCheck &check, const RowStored &stored = {});

} // namespace tamarel::server::resources
