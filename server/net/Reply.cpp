/*
 * Builds the HTTP responses that handlers return. Success bodies wrap the payload under data with
 * an optional message. Stored JSON text is spliced into a data envelope without being parsed.
 * Failures repeat one text under both message and error.
 */
#include "server/net/Reply.h"

#include "server/core/Json.h"

namespace tamarel::server::net {

namespace {

// Shared by ok, created and pendingApproval. An empty message leaves the key out instead of
// sending an empty string.
HttpResponse withData(int status, const QJsonValue &data, std::string_view message)
{
    QJsonObject body{{"data", data}};
    if (!message.empty()) {
        body.insert("message", qs(message));
    }
    return json(status, body);
}

} // namespace

HttpResponse ok(const QJsonValue &data, std::string_view message)
{
    return withData(200, data, message);
}

HttpResponse okStored(std::string_view data)
{
    // Joins text without parsing it: stored text {"a":1} becomes the body {"data":{"a":1}}. The
    // text is not checked, and no status is set here.
    constexpr std::string_view head = "{\"data\":";
    HttpResponse response;
    response.body.reserve(head.size() + data.size() + 1);
    response.body.append(head).append(data).push_back('}');
    return response;
}

HttpResponse created(const QJsonValue &data, std::string_view message)
{
    return withData(201, data, message);
}

HttpResponse json(int status, const QJsonObject &body)
{
    HttpResponse response;
    response.status = status;
    response.body = toJson(body);
    return response;
}

HttpResponse pendingApproval(QJsonObject data, std::string_view message)
{
    // Replaces any status key the caller already put in data.
    data.insert("status", "pending_approval");
    return withData(202, data, message);
}

HttpResponse failure(int status, std::string_view message, std::string_view field)
{
    QJsonObject body{{"message", qs(message)}, {"error", qs(message)}};
    if (!field.empty()) {
        body.insert("field", qs(field));
    }
    return json(status, body);
}

} // namespace tamarel::server::net
