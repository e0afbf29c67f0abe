/*
 * Keeps the chart-of-accounts page state: all accounts and the counts by type, a search and type
 * filter, an optional sort and paging. load() sends two requests, and each answer calls
 * finishLoad(); only the second one to arrive sets the state, recounts the pages and signals
 * changed(). Filtering and sorting are recomputed from m_accounts on every filtered() call, and
 * pageRows() slices that result with m_paging. Deleting and seeding send a request and reload when
 * it succeeds. The navigation methods only ask the navigator for a route.
 */
#include "finance/accounts/ChartOfAccountsModel.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "core/notify/Notifier.h"
#include "core/realtime/RealtimeSubscription.h"
#include "core/service/ServiceClient.h"

#include <QJsonArray>
#include <algorithm>

namespace tamarel::finance {

ChartOfAccountsModel::ChartOfAccountsModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

ChartOfAccountsModel::~ChartOfAccountsModel() = default;

void ChartOfAccountsModel::load()
{
    // Answers of an earlier load that arrive late are dropped.
    const int generation = ++m_generation;
    m_state = State::Loading;
    // Two requests are outstanding, and finishLoad() acts only when both have answered.
    m_waiting = 2;
    m_failed = false;
    Q_EMIT changed();
    m_context.service.get(QStringLiteral("/api/accounts/?limit=500"), this,
                          [this, generation](const core::ServiceReply &reply) {
                              if (generation != m_generation)
                                  return;
                              if (reply.ok()) {
                                  // The list is replaced only on success; after a failure the
                                  // accounts from the last good load stay in memory.
                                  m_accounts.clear();
                                  const QJsonArray list = reply.data().toObject().value(u"accounts").toArray();
                                  for (const QJsonValue &value : list)
                                      m_accounts.append(value.toObject());
                              } else {
                                  m_failed = true;
                              }
                              finishLoad();
                          });
    m_context.service.get(QStringLiteral("/api/accounts/stats"), this,
                          [this, generation](const core::ServiceReply &reply) {
                              if (generation != m_generation)
                                  return;
                              // The stats answer is not checked with ok(): the counts are always
                              // rebuilt from its "byType" object, and this request alone never
                              // sets m_failed.
                              m_counts.clear();
                              const QJsonObject byType = reply.data().toObject().value(u"byType").toObject();
                              for (auto it = byType.begin(); it != byType.end(); ++it)
                                  m_counts.insert(it.key(), it.value().toInt());
                              finishLoad();
                          });
}

void ChartOfAccountsModel::finishLoad()
{
    // The first answer only decrements the counter, and the second goes on. With m_waiting at 2
    // this runs once per load.
    if (--m_waiting > 0)
        return;
    if (m_failed) {
        m_state = State::Failed;
        core::notify().error(QStringLiteral("Failed to load accounts"));
    } else {
        m_state = State::Ready;
    }
    // The page count is redone because the filtered list may have changed length.
    repage();
    Q_EMIT changed();
}

void ChartOfAccountsModel::subscribe()
{
    // Calling subscribe() again replaces the unique_ptr and so destroys the earlier subscription.
    // Any of the six events triggers a full load(), and the message itself is ignored.
    m_realtime = std::make_unique<core::RealtimeSubscription>(
        m_context.auth, m_context.service.baseUrl(),
        QStringList{QStringLiteral("accounts_updated"), QStringLiteral("journal_entries_updated"),
                    QStringLiteral("invoices_updated"), QStringLiteral("bills_updated"),
                    QStringLiteral("payments_updated"), QStringLiteral("vendor_payments_updated")},
        [this](const QJsonObject &) { load(); });
}

QJsonObject ChartOfAccountsModel::account(const QString &id) const
{
    // This is a linear search; an unknown id gives an empty object.
    for (const QJsonObject &account : m_accounts) {
        if (account.value(u"_id").toString() == id)
            return account;
    }
    return {};
}

void ChartOfAccountsModel::setSearch(const QString &text)
{
    m_search = text;
    // Search and type changes alter how many accounts pass the filter, so the paging count is
    // redone before the view is told.
    repage();
    Q_EMIT changed();
}

void ChartOfAccountsModel::setTypeFilter(const QString &type)
{
    m_type = type;
    repage();
    Q_EMIT changed();
}

void ChartOfAccountsModel::toggleCard(const QString &type)
{
    // Clicking the "asset" card once filters to assets; clicking it again sets an empty filter,
    // which means all types.
    setTypeFilter(m_type == type ? QString() : type);
}

QList<QJsonObject> ChartOfAccountsModel::filtered() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &account : m_accounts) {
        // The type must match exactly. The search is a case-insensitive substring of either the
        // code or the name, and an empty search or type skips its test.
        if (!m_type.isEmpty() && account.value(u"accountType").toString() != m_type)
            continue;
        if (!m_search.isEmpty() && !account.value(u"accountCode").toString().contains(m_search, Qt::CaseInsensitive) &&
            !account.value(u"accountName").toString().contains(m_search, Qt::CaseInsensitive))
            continue;
        out.append(account);
    }
    // With no sort field the service's order is kept. stable_sort keeps that order among equal
    // values.
    if (!m_sortField.isEmpty()) {
        std::stable_sort(out.begin(), out.end(), [this](const QJsonObject &a, const QJsonObject &b) {
            // Fields are compared as strings with the locale's rules, so numeric codes sort as
            // text.
            const int order =
                QString::localeAwareCompare(a.value(m_sortField).toString(), b.value(m_sortField).toString());
            // Descending just flips the comparison, and equal values stay in their current order.
            return m_ascending ? order < 0 : order > 0;
        });
    }
    return out;
}

void ChartOfAccountsModel::sortBy(const QString &field)
{
    // sortBy("accountName") sorts ascending, a second call turns it descending, and a different
    // field starts ascending again.
    m_ascending = field == m_sortField ? !m_ascending : true;
    m_sortField = field;
    // No repage is needed: sorting changes the order, not the count.
    Q_EMIT changed();
}

QList<QJsonObject> ChartOfAccountsModel::pageRows() const
{
    // m_paging.first() and end() give the slice of the filtered list that is on the current page.
    return filtered().mid(m_paging.first(), m_paging.end() - m_paging.first());
}

void ChartOfAccountsModel::setPage(int page)
{
    m_paging.setPage(page);
    Q_EMIT changed();
}

void ChartOfAccountsModel::repage()
{
    // This runs the full filter just to count; the count feeds Paging.
    m_paging.setCount(int(filtered().size()));
}

QString ChartOfAccountsModel::emptyText() const
{
    return offersSeed() ? QStringLiteral("Get started by seeding the standard 23 default accounts.")
                        : QStringLiteral("Try adjusting your search or filter.");
}

void ChartOfAccountsModel::deleteAccount(const QString &id)
{
    // A second delete of the same id is ignored while the first is pending; deleting() lets the
    // view disable its button.
    if (m_deleting.contains(id))
        return;
    m_deleting.insert(id);
    Q_EMIT changed();
    m_context.service.remove(QStringLiteral("/api/accounts/") + id, this, [this, id](const core::ServiceReply &reply) {
        // The id is released before the result is checked, so a failed delete can be tried again.
        m_deleting.remove(id);
        if (!reply.ok()) {
            core::notify().error(reply.errorText(QStringLiteral("Failed to delete account")));
            Q_EMIT changed();
            return;
        }
        core::notify().success(QStringLiteral("Account deleted"));
        // accountDeleted is emitted before the reload starts, so listeners see it while the old
        // list is still in place.
        Q_EMIT accountDeleted(id);
        load();
    });
}

void ChartOfAccountsModel::seed()
{
    // Only one seed request runs at a time.
    if (m_seeding)
        return;
    m_seeding = true;
    Q_EMIT changed();
    m_context.service.post(QStringLiteral("/api/accounts/seed"), QJsonValue(), this,
                           [this](const core::ServiceReply &reply) {
                               m_seeding = false;
                               if (!reply.ok()) {
                                   core::notify().error(QStringLiteral("Failed to seed accounts"));
                                   Q_EMIT changed();
                                   return;
                               }
                               // The success message is taken from the reply body, and a default
                               // is used when it is empty.
                               const QString message = reply.body.value(u"message").toString();
                               core::notify().success(message.isEmpty() ? QStringLiteral("Accounts seeded") : message);
                               load();
                           });
}

void ChartOfAccountsModel::newAccount()
{
    m_context.navigator.navigate(QStringLiteral("/Finance/Accounts/New"));
}

void ChartOfAccountsModel::editAccount(const QString &id)
{
    m_context.navigator.navigate(QStringLiteral("/Finance/Accounts/%1/edit").arg(id));
}

void ChartOfAccountsModel::openTrialBalance()
{
    m_context.navigator.navigate(QStringLiteral("/Reports/trial-balance"));
}

} // namespace tamarel::finance
