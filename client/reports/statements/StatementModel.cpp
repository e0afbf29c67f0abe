/*
 * Holds one statement's dates, fetches its figures from the service and exports the same request
 * as CSV. The constructor defaults the dates to the current month. setDates and load send a GET
 * built from the kind's path plus query(), and each reply moves the state to Empty or Ready and
 * emits changed. A generation counter lets only the newest fetch land. exportCsv reuses the query
 * with a CSV format and hands the bytes and fileName() to the caller's callback.
 */
#include "reports/statements/StatementModel.h"

#include "core/date/Dates.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"

#include <QUrlQuery>

namespace tamarel::reports {

StatementModel::StatementModel(core::ServiceClient &service, StatementKind kind, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_kind(std::move(kind))
{
    // The default period runs from the 1st of today's month to today, so on the 14th the range is
    // the 1st to the 14th of that month.
    const QDate today = core::parseIsoDate(core::today());
    m_start = core::isoDate(QDate(today.year(), today.month(), 1));
    m_end = core::isoDate(today);
}

void StatementModel::setDates(const QString &start, const QString &end)
{
    m_start = start;
    m_end = end;
    load();
}

QString StatementModel::query() const
{
    QUrlQuery query;
    // As-of statements send only the end date, which is why setDates still needs an `end` for
    // them.
    if (m_kind.asOf) {
        query.addQueryItem(QStringLiteral("asOf"), m_end);
    } else {
        query.addQueryItem(QStringLiteral("startDate"), m_start);
        query.addQueryItem(QStringLiteral("endDate"), m_end);
    }
    // There is always at least one item here, so callers can append further items with '&'.
    return query.toString(QUrl::FullyEncoded);
}

void StatementModel::load()
{
    // Each call takes a new generation. A reply from an earlier call then finds a larger counter
    // and is dropped, so a slow answer for an old period cannot overwrite the current one.
    const int generation = ++m_generation;
    m_state = State::Loading;
    Q_EMIT changed();
    m_service.get(m_kind.path + u'?' + query(), this, [this, generation](const core::ServiceReply &reply) {
        if (generation != m_generation)
            return;
        // A failed fetch and an empty `data` both end as Empty, so screens cannot tell them apart.
        m_data = reply.ok() ? reply.data().toObject() : QJsonObject();
        m_state = m_data.isEmpty() ? State::Empty : State::Ready;
        Q_EMIT changed();
    });
}

QString StatementModel::fileName() const
{
    // For example, a stem with a period gives stem_start_end.csv, and an as-of kind gives
    // stem_end.csv.
    return m_kind.fileStem + u'_' + (m_kind.asOf ? m_end : m_start + u'_' + m_end) + QStringLiteral(".csv");
}

void StatementModel::exportCsv(CsvDone done)
{
    // A second click while a download runs does nothing. The flag also disables the button through
    // changed.
    if (m_exporting)
        return;
    m_exporting = true;
    Q_EMIT changed();
    const QString name = fileName();
    m_service.download(m_kind.path + u'?' + query() + QStringLiteral("&format=csv"), this,
                       [this, name, done = std::move(done)](const core::ServiceReply &reply) {
                           // The flag is cleared before the result is checked, so a failed export
                           // also re-enables Export.
                           m_exporting = false;
                           Q_EMIT changed();
                           if (!reply.ok()) {
                               core::notify().error(reply.errorText(QStringLiteral("Export failed")));
                               return;
                           }
                           done(reply.bytes, name);
                       });
}

} // namespace tamarel::reports
