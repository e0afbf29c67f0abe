/*
 * Loads the journal entries of a date period and the account list from the service, keeps them for
 * the screen and dialog, and posts a drafted entry. Every state change emits changed(), after
 * which views reread the getters. load() stamps each request with a generation so that only the
 * newest reply is applied. subscribe() reloads on realtime events about entries, invoices, bills
 * and payments, and post() reloads after a success.
 */
#include "finance/journal/JournalEntriesModel.h"

#include "app/ClientContext.h"
#include "core/date/Dates.h"
#include "core/notify/Notifier.h"
#include "core/realtime/RealtimeSubscription.h"
#include "core/service/ServiceClient.h"
#include "finance/journal/JournalDraft.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace tamarel::finance {

namespace {

QList<QJsonObject> objects(const QJsonArray &array)
{
    QList<QJsonObject> out;
    // An array element that is not an object becomes an empty object through toObject().
    for (const QJsonValue &value : array)
        out.append(value.toObject());
    return out;
}

} // namespace

JournalEntriesModel::JournalEntriesModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
    // The period runs from the first of this month to today until setPeriod replaces it.
    std::tie(m_start, m_end) = defaultPeriod();
}

JournalEntriesModel::~JournalEntriesModel() = default;

std::pair<QString, QString> JournalEntriesModel::defaultPeriod()
{
    // today() is parsed back into a QDate to build day 1 of the same month; on the 17th, for
    // example, the period is the 1st to the 17th.
    const QDate today = core::parseIsoDate(core::today());
    return {core::isoDate(QDate(today.year(), today.month(), 1)), core::isoDate(today)};
}

void JournalEntriesModel::setPeriod(const QString &start, const QString &end)
{
    m_start = start;
    m_end = end;
    load();
}

void JournalEntriesModel::load()
{
    // Each call bumps the generation. A reply whose captured generation no longer matches belongs
    // to an older period or reload and is dropped, so a slow earlier reply cannot overwrite newer
    // entries.
    const int generation = ++m_generation;
    m_loading = true;
    Q_EMIT changed();
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("startDate"), m_start);
    query.addQueryItem(QStringLiteral("endDate"), m_end);
    m_context.service.get(QStringLiteral("/api/journal-entries/?") + query.toString(QUrl::FullyEncoded), this,
                          [this, generation](const core::ServiceReply &reply) {
                              if (generation != m_generation)
                                  return;
                              m_loading = false;
                              // A failed reply empties the list rather than keeping the old
                              // entries.
                              m_entries = reply.ok() ? objects(reply.data().toObject().value(u"entries").toArray())
                                                     : QList<QJsonObject>{};
                              Q_EMIT changed();
                          });
}

void JournalEntriesModel::loadAccounts()
{
    m_context.service.get(QStringLiteral("/api/accounts/?limit=500"), this, [this](const core::ServiceReply &reply) {
        // A failed account load keeps the previous list and emits nothing.
        if (!reply.ok())
            return;
        m_accounts = objects(reply.data().toObject().value(u"accounts").toArray());
        Q_EMIT changed();
    });
}

void JournalEntriesModel::subscribe()
{
    // Assigning the unique_ptr destroys any earlier subscription object, so repeated calls leave
    // only the newest one held.
    m_realtime = std::make_unique<core::RealtimeSubscription>(
        m_context.auth, m_context.service.baseUrl(),
        QStringList{QStringLiteral("journal_entries_updated"), QStringLiteral("invoices_updated"),
                    QStringLiteral("bills_updated"), QStringLiteral("payments_updated"),
                    QStringLiteral("vendor_payments_updated")},
        [this](const QJsonObject &) { load(); });
}

void JournalEntriesModel::toggle(const QString &entryId)
{
    // Toggling the open entry closes it; any other id opens and replaces it.
    m_expanded = m_expanded == entryId ? QString() : entryId;
    Q_EMIT changed();
}

QString JournalEntriesModel::refTypeTone(const QString &refType)
{
    static const QHash<QString, QString> tones{
        {"manual", "violet"},
        {"invoice", "blue"},
        {"bill", "red"},
        {"payment", "green"},
        {"vendor_payment", "amber"},
        {"advance_payment", "cyan"},
        {"advance_application", "cyan"},
    };
    // Kinds not in the table fall back to grey.
    return tones.value(refType, QStringLiteral("grey"));
}

void JournalEntriesModel::post(JournalDraft &draft)
{
    // A second post while one is in flight is ignored.
    if (m_posting)
        return;
    const QString problem = draft.problem();
    // Form problems go to the notifier and nothing is sent.
    if (!problem.isEmpty()) {
        core::notify().error(problem);
        return;
    }
    m_posting = true;
    Q_EMIT changed();
    m_context.service.post(QStringLiteral("/api/journal-entries/"), draft.body(), this,
                           [this, &draft](const core::ServiceReply &reply) {
                               m_posting = false;
                               if (!reply.ok()) {
                                   core::notify().error(reply.errorText(QStringLiteral("Failed to post entry")));
                                   Q_EMIT changed();
                                   return;
                               }
                               core::notify().success(QStringLiteral("Journal entry posted"));
                               // The form resets before posted() fires, so listeners see the empty
                               // draft. The list then reloads to show the new entry.
                               draft.reset();
                               Q_EMIT posted();
                               load();
                           });
}

} // namespace tamarel::finance
