/*
 * Fetches the customer list with a single GET and keeps the records, the loading and loaded flags
 * and the last error. changed() fires when a request starts and again when its reply lands.
 */
#include "sales/customers/CustomerListLoader.h"

#include "core/service/ServiceClient.h"

#include <QJsonObject>

namespace tamarel::sales {

CustomerListLoader::CustomerListLoader(core::ServiceClient &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void CustomerListLoader::ensureLoaded()
{
    // A second call made while a request is in flight starts nothing. reload() has no such guard,
    // so two overlapping reloads both land, and the later reply wins.
    if (!m_loaded && !m_loading)
        reload();
}

void CustomerListLoader::reload()
{
    // Emitting before the request lets listeners show the loading state straight away.
    m_loading = true;
    m_error.clear();
    Q_EMIT changed();
    m_service.get(QStringLiteral("/api/customers/getcustomers"), this, [this](const core::ServiceReply &reply) {
        m_loading = false;
        // Set even on failure, so ensureLoaded() never retries and only reload() does.
        m_loaded = true;
        if (reply.ok()) {
            m_records = reply.data().toArray();
            Q_EMIT changed();
            return;
        }
        // A failure clears earlier records, so stale rows never sit beside the error.
        m_records = {};
        m_error = reply.errorText(QStringLiteral("Failed to fetch customers"));
        Q_EMIT changed();
        Q_EMIT failed(m_error);
    });
}

QJsonObject CustomerListLoader::find(const QString &id) const
{
    // Linear scan that returns the first record whose `_id` matches.
    for (const QJsonValue &value : m_records) {
        if (value.toObject().value(u"_id").toString() == id)
            return value.toObject();
    }
    return {};
}

} // namespace tamarel::sales
