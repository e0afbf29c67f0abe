/*
 * Loads the catalogue through the service as raw bytes and turns them into compact rows. The full
 * JSON records are built only when items() is first called after a load.
 */
#include "inventory/items/ItemListLoader.h"

#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"

#include <QJsonObject>

namespace tamarel::inventory {

ItemListLoader::ItemListLoader(core::ServiceClient &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void ItemListLoader::load(std::function<void(bool ok)> done)
{
    m_loading = true;
    m_error.clear();
    // Emitted before the request so listeners can show the loading state at once.
    Q_EMIT changed();
    m_service.getUnparsed(QStringLiteral("/api/stocks/getitem"), this,
                          [this, done = std::move(done)](const core::ServiceReply &reply) {
                              m_loading = false;
                              if (reply.ok()) {
                                  m_rows = itemRowsFromAnswer(reply.bytes);
                                  // Clearing the cache and flag makes the next items() rebuild
                                  // from the new rows.
                                  m_items = {};
                                  m_itemsRead = false;
                              } else {
                                  const QString message = reply.body.value(u"message").toString();
                                  // On failure the earlier rows stay as they were.
                                  m_error = message.isEmpty() ? QStringLiteral("Data item failed...") : message;
                                  core::notify().error(m_error);
                              }
                              Q_EMIT changed();
                              if (done)
                                  done(reply.ok());
                          });
}

const QJsonArray &ItemListLoader::items() const
{
    // m_itemsRead starts true, so before any successful load this returns an empty array.
    if (!m_itemsRead) {
        for (const ItemRow &row : m_rows)
            m_items.append(row.record());
        m_itemsRead = true;
    }
    return m_items;
}

} // namespace tamarel::inventory
