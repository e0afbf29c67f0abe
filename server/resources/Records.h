#pragma once

#include "server/resources/Resource.h"
#include "server/store/Documents.h"

#include <QJsonObject>

namespace tamarel::server::resources {

// A record as the client sees it: the stored JSON, which carries `_id` (also as
// `id`), `version`, `createdAt`, `updatedAt`, the owner and the number.
QJsonObject recordOf(const store::Document &document);

// The stored row of `record`, its indexed columns read from the declared fields.
store::Document documentOf(const Resource &resource, const std::string &orgId, const QJsonObject &record,
                           std::int64_t createdAt, std::int64_t updatedAt);

// The fields a body may never set: identity, version, timestamps, owner, number.
QJsonObject withoutServiceFields(const Resource &resource, QJsonObject body);

// Equality filters of a list from its query (every item but `limit`).
std::vector<store::DocumentFilter> filtersOf(const Resource &resource,
                                             const std::vector<std::pair<std::string, std::string>> &query);

} // namespace tamarel::server::resources
