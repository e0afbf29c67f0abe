#pragma once

#include "server/approvals/Desk.h"
#include "server/net/Router.h"
#include "server/resources/Resource.h"
#include "server/store/Session.h"

#include <QJsonObject>

#include <memory>

namespace tamarel::server::resources {

// The engine's handlers for one declared resource, each checking the member's
// right in the resource's module. They are also usable on their own, for the
// irregular paths some screens call (e.g. GET /api/customers/getcustomers).
net::Handler listRecords(std::shared_ptr<const Resource> resource);
net::Handler getRecord(std::shared_ptr<const Resource> resource);
net::Handler createRecord(std::shared_ptr<const Resource> resource);
net::Handler updateRecord(std::shared_ptr<const Resource> resource);
net::Handler deleteRecord(std::shared_ptr<const Resource> resource);

// The engine's steps inside a caller's transaction, for handlers that add their
// own work to a create or an update (imports, stock, postings).
// Stamps identity, version, owner, timestamps and the number, and stores `record`.
QJsonObject insertRecord(store::Session &session, const Resource &resource, const std::string &orgId,
                         const std::string &userId, QJsonObject record, std::int64_t now);
// Merges `changes` into the stored record; 404 when it is not the organization's,
// 409 when `sentVersion` (a number, or undefined for "current") is no longer current.
QJsonObject mergeRecord(store::Session &session, const Resource &resource, const std::string &orgId,
                        const std::string &userId, const std::string &id, const QJsonObject &changes,
                        const QJsonValue &sentVersion, std::int64_t now);
// The `limit` query of a list: a whole number above 0, at most 5000; `fallback` when absent.
std::int64_t limitOf(const net::Context &context, std::int64_t fallback);
// The `version` a body names: undefined, or a number (else 400).
QJsonValue versionOf(const QJsonObject &body);

// Carries out approved creates, updates and deletes of the resource's records.
approvals::Runner heldRecords(std::shared_ptr<const Resource> resource);

// GET and POST /api/<path>, GET, PUT and DELETE /api/<path>/:id, all organization-scoped.
std::shared_ptr<const Resource> addResource(net::Router &router, Resource resource);

} // namespace tamarel::server::resources
