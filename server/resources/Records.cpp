/*
 * Maps between a resource's records as JSON objects and the stored document rows, and shapes
 * request bodies and list queries for them. documentOf copies the fields the Resource declares for
 * number, status, date, party and owner into indexed columns and keeps the full JSON as the body;
 * recordOf parses that body back. withoutServiceFields removes what the service stamps itself
 * before a body is used. filtersOf turns query items into equality filters, tying each to a column
 * when its field is one of the declared ones.
 */
#include "server/resources/Records.h"

#include "server/core/ApiError.h"
#include "server/core/Json.h"

#include <QJsonDocument>

namespace tamarel::server::resources {

namespace {

std::optional<std::string> textField(const QJsonObject &record, const std::string &field)
{
    // An undeclared field, with an empty name, gives no column value.
    if (field.empty()) {
        return std::nullopt;
    }
    const auto value = record.value(qs(field));
    // Only string values fill a column; a number, null or a missing field leaves the column unset.
    if (!value.isString()) {
        return std::nullopt;
    }
    return ss(value.toString());
}

} // namespace

QJsonObject recordOf(const store::Document &document)
{
    // A body that is not valid JSON, or is not an object, gives an empty object.
    return QJsonDocument::fromJson(QByteArray::fromStdString(document.body)).object();
}

store::Document documentOf(const Resource &resource, const std::string &orgId, const QJsonObject &record,
                           std::int64_t createdAt, std::int64_t updatedAt)
{
    store::Document document;
    document.id = ss(record.value("_id").toString());
    document.orgId = orgId;
    document.kind = resource.kind;
    document.number = textField(record, resource.numberField);
    document.status = textField(record, resource.statusField);
    document.docDate = textField(record, resource.dateField);
    document.partyId = textField(record, resource.partyField);
    document.owner = textField(record, resource.ownerField);
    // The version is read as a double and truncated; a record without one gets 0.
    document.version = static_cast<std::int64_t>(record.value("version").toDouble());
    document.body = toJson(record);
    document.createdAt = createdAt;
    document.updatedAt = updatedAt;
    return document;
}

QJsonObject withoutServiceFields(const Resource &resource, QJsonObject body)
{
    for (const auto *field : {"_id", "id", "version", "createdAt", "updatedAt", "orgId"}) {
        body.remove(QLatin1String(field));
    }
    // The owner is always removed. The number is removed only when the resource draws numbers, so
    // a resource without a numbering key lets a body set its own number field.
    body.remove(qs(resource.ownerField));
    if (!resource.numberKey.empty()) {
        body.remove(qs(resource.numberField));
    }
    // A reserved status is refused outright rather than dropped; any other status passes through.
    if (const auto status = textField(body, resource.statusField)) {
        for (const auto &reserved : resource.serviceStatuses) {
            if (*status == reserved) {
                throw ApiError::unprocessable("The status \"" + reserved + "\" is set by the service");
            }
        }
    }
    return body;
}

std::vector<store::DocumentFilter> filtersOf(const Resource &resource,
                                             const std::vector<std::pair<std::string, std::string>> &query)
{
    std::vector<store::DocumentFilter> filters;
    for (const auto &[field, value] : query) {
        if (field == "limit") {
            continue;
        }
        // A field that matches no declared one is still kept as a filter, with no column.
        std::optional<store::DocumentColumn> column;
        if (field == resource.statusField) {
            column = store::DocumentColumn::Status;
        } else if (!resource.numberField.empty() && field == resource.numberField) {
            column = store::DocumentColumn::Number;
        } else if (!resource.partyField.empty() && field == resource.partyField) {
            column = store::DocumentColumn::PartyId;
        } else if (!resource.dateField.empty() && field == resource.dateField) {
            column = store::DocumentColumn::DocDate;
        } else if (field == resource.ownerField) {
            column = store::DocumentColumn::Owner;
        }
        filters.push_back({column, field, value});
    }
    return filters;
}

} // namespace tamarel::server::resources
