/*
 * Loads the held batches and supplies the batch list's row filter and per-status counts. load
 * hands the base fetch a path and a reader that takes the `batches` array from the reply's data.
 * countOf and accepts both compare each batch's `expiryStatus` string.
 */
#include "inventory/stock/BatchExpiryModel.h"

#include "core/service/ServiceClient.h"

namespace tamarel::inventory {

void BatchExpiryModel::load()
{
    fetch(
        QStringLiteral("/api/inventory/batches"),
        [](const core::ServiceReply &reply) { return objectsOf(reply.data().toObject().value(u"batches")); },
        QStringLiteral("Failed to load batch data"));
}

int BatchExpiryModel::countOf(const QString &expiryStatus) const
{
    int count = 0;
    for (const QJsonObject &batch : records())
        count += batch.value(u"expiryStatus").toString() == expiryStatus;
    return count;
}

bool BatchExpiryModel::accepts(const QJsonObject &batch, const QString &search, const QString &filter) const
{
    // An empty filter lets every status through, and then the search decides.
    if (!filter.isEmpty() && batch.value(u"expiryStatus").toString() != filter)
        return false;
    if (search.isEmpty())
        return true;
    // A search term matches inside the name, item code or batch number, ignoring case.
    for (const auto field : {u"name", u"itemCode", u"batchNumber"}) {
        if (batch.value(field).toString().contains(search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace tamarel::inventory
