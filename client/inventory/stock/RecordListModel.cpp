/*
 * Holds a fetched list of JSON records with search, a single filter key and paging, for subclasses
 * that supply load and accepts. fetch marks the list loading, sends the request and, for the
 * latest load only, stores the records or marks the list failed. Search, filter and data changes
 * all call repage to recount the filtered rows, then emit `changed`. subscribe reloads on realtime
 * events.
 */
#include "inventory/stock/RecordListModel.h"

#include "app/ClientContext.h"
#include "core/notify/Notifier.h"
#include "core/realtime/RealtimeSubscription.h"
#include "core/service/ServiceClient.h"

#include <QJsonArray>

namespace tamarel::inventory {

RecordListModel::RecordListModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

RecordListModel::~RecordListModel() = default;

void RecordListModel::subscribe(const QStringList &types)
{
    // Replaces any earlier subscription. Every event of the given types starts a full reload.
    m_realtime = std::make_unique<core::RealtimeSubscription>(m_context.auth, m_context.service.baseUrl(), types,
                                                              [this](const QJsonObject &) { load(); });
}

void RecordListModel::fetch(const QString &path, std::function<QList<QJsonObject>(const core::ServiceReply &)> take,
                            const QString &failure)
{
    // Answers of an earlier load that arrive late are dropped.
    const int generation = ++m_generation;
    m_state = State::Loading;
    Q_EMIT changed();
    m_context.service.get(path, this,
                          [this, generation, take = std::move(take), failure](const core::ServiceReply &reply) {
                              if (generation != m_generation)
                                  return;
                              if (!reply.ok()) {
                                  m_state = State::Failed;
                                  // On failure the old records stay in place and the user is shown
                                  // the failure text.
                                  core::notify().error(failure);
                              } else {
                                  m_records = take(reply);
                                  m_state = State::Ready;
                              }
                              // Recounting after new data keeps the pager within the filtered
                              // rows.
                              repage();
                              Q_EMIT changed();
                          });
}

QJsonObject RecordListModel::record(const QString &id) const
{
    for (const QJsonObject &record : m_records) {
        // Returns the first record with that `_id`, or an empty object when none matches.
        if (record.value(u"_id").toString() == id)
            return record;
    }
    return {};
}

void RecordListModel::setSearch(const QString &text)
{
    // Surrounding spaces are trimmed, so a search of "  ab " matches as "ab".
    m_search = text.trimmed();
    repage();
    Q_EMIT changed();
}

void RecordListModel::setFilter(const QString &key)
{
    m_filter = key;
    repage();
    Q_EMIT changed();
}

void RecordListModel::toggleFilter(const QString &key)
{
    // For example, with the filter at "soon", toggling "soon" clears it and toggling "expired"
    // switches to it.
    setFilter(m_filter == key ? QString() : key);
}

QList<QJsonObject> RecordListModel::filtered() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &record : m_records) {
        if (accepts(record, m_search, m_filter))
            out.append(record);
    }
    return out;
}

QList<QJsonObject> RecordListModel::pageRows() const
{
    // The filter runs again on each call, and the slice covers the page's range within the
    // filtered rows.
    return filtered().mid(m_paging.first(), m_paging.end() - m_paging.first());
}

void RecordListModel::setPage(int page)
{
    m_paging.setPage(page);
    Q_EMIT changed();
}

void RecordListModel::repage()
{
    // Only the count is given to the paging here, and no `changed` is emitted, so callers emit it
    // themselves.
    m_paging.setCount(int(filtered().size()));
}

QList<QJsonObject> objectsOf(const QJsonValue &array)
{
    QList<QJsonObject> out;
    for (const QJsonValue &value : array.toArray())
        out.append(value.toObject());
    return out;
}

} // namespace tamarel::inventory
