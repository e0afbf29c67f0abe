#pragma once

#include "server/net/Http.h"

#include <QJsonObject>
#include <QJsonValue>

#include <string_view>

namespace tamarel::server::net {

// Success bodies carry the payload in `data`, with an optional `message`.
HttpResponse ok(const QJsonValue &data, std::string_view message = {});
// `data` is JSON text as stored (a record's body), sent as it is.
HttpResponse okStored(std::string_view data);
HttpResponse created(const QJsonValue &data, std::string_view message = {});
// A body the caller composed whole, for answers with other top-level fields.
HttpResponse json(int status, const QJsonObject &body);
// 202: accepted but held for approval; `data.status` reads "pending_approval".
HttpResponse pendingApproval(QJsonObject data, std::string_view message = "Submitted for approval");
// Failures: `{message, error}` carry the same human-readable text, since some
// screens show `error` first and others `message`; `field` names a bad field.
HttpResponse failure(int status, std::string_view message, std::string_view field = {});

} // namespace tamarel::server::net
