/*
 * Imports a list of rows as new records of one resource in a single request. First each row is
 * checked outside the database: one that is not an object, or that the service-field stripping or
 * the caller's check refuses, is reported with its row number. The rest are stored in one write
 * transaction through the resource's prepare step and insertRecord, with the optional stored
 * callback run for each record. Errors from both passes are answered together with the count
 * stored, and the organization is notified only when at least one record was stored.
 */
#include "server/resources/Import.h"

#include "server/core/ApiError.h"
#include "server/core/Clock.h"
#include "server/core/Json.h"
#include "server/net/Context.h"
#include "server/net/Hub.h"
#include "server/net/Reply.h"
#include "server/orgs/Rights.h"
#include "server/resources/Records.h"
#include "server/resources/ResourceHandlers.h"
#include "server/store/Database.h"

#include <QJsonArray>

namespace tamarel::server::resources {

net::HttpResponse importRecords(net::Context &context, const Resource &resource, const char *payloadKey,
                                const RowCheck &check, const RowStored &stored)
{
    // Importing needs the same Add right on the module as a single create.
    orgs::requireRight(context.membership(), resource.module, orgs::Action::Add);
    const auto rows = context.body().value(QLatin1String(payloadKey));
    if (!rows.isArray()) {
        // A missing key also ends here, since an undefined value is not an array.
        throw ApiError::invalidField(payloadKey, "must be a list of rows");
    }
    QJsonArray errors;
    std::vector<std::pair<int, QJsonObject>> accepted;
    // Rows are named by their line in the file the client read them from (`_line`;
    // the header is line 1); a row without it is taken to follow the header and
    // the rows before it, one line each.
    int position = 0;
    for (const auto &value : rows.toArray()) {
        ++position;
        // The counted row number starts at 2, the line after the header.
        int rowNumber = position + 1;
        std::string error;
        QJsonObject row;
        if (!value.isObject()) {
            error = "A row must be an object of fields";
        } else {
            row = value.toObject();
            const auto line = row.take(QStringLiteral("_line"));
            // Only a whole number from 2 up to 1e9 replaces the counted number: 7.0 gives row 7,
            // while 1, 7.5 or "7" keep the counted position. `take` removes `_line`, so it is
            // never stored.
            if (line.isDouble() && line.toDouble() >= 2 && line.toDouble() <= 1e9 &&
                line.toDouble() == static_cast<double>(line.toInt())) {
                rowNumber = line.toInt();
            }
            try {
                row = withoutServiceFields(resource, row);
                // Stripping service fields throws for a reserved status; that refusal is reported
                // like the check's own message.
                error = check(row);
            } catch (const ApiError &refused) {
                error = refused.what();
            }
        }
        if (error.empty()) {
            accepted.emplace_back(rowNumber, row);
        } else {
            errors.append(QJsonObject{{"row", rowNumber}, {"message", qs(error)}});
        }
    }
    auto &services = context.services();
    const auto now = services.clock.nowMs();
    // A retried transaction starts its refusals afresh.
    std::vector<QJsonObject> refused;
    const auto imported = services.db.write([&](store::Session &session) {
        refused.clear();
        int inserted = 0;
        // The pair is copied on each pass, so prepare can change `row` without altering `accepted`
        // for a retried transaction.
        for (auto [number, row] : accepted) {
            if (resource.prepare) {
                try {
                    resource.prepare(session, context.orgId(), row);
                } catch (const ApiError &error) {
                    // A row refused by prepare is skipped; the other rows in the same transaction
                    // are still stored.
                    refused.push_back(QJsonObject{{"row", number}, {"message", qs(error.what())}});
                    continue;
                }
            }
            const auto record = insertRecord(session, resource, context.orgId(), context.user().userId, row, now);
            if (stored) {
                stored(session, record);
            }
            ++inserted;
        }
        return inserted;
    });
    for (const auto &row : refused) {
        errors.append(row);
    }
    if (imported > 0 && !resource.realtimeType.empty()) {
        services.hub.publish(context.orgId(), resource.realtimeType);
    }
    // `failed` counts both kinds of refusal: the check-stage errors come first in `errors`, then
    // those from prepare.
    return net::ok(QJsonObject{{"imported", imported}, {"failed", errors.size()}, {"errors", errors}},
                   "Imported " + std::to_string(imported));
}

} // namespace tamarel::server::resources
