#pragma once

#include "kit/list/Paging.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <memory>

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class RealtimeSubscription;
}

namespace tamarel::finance {

// "/Finance/Accounts": the organization's ledger accounts with their counts by
// type, searched and filtered by type, paged; deletion and the standard chart.
class ChartOfAccountsModel : public QObject {
    Q_OBJECT
public:
    enum class State { Loading, Failed, Ready };

    explicit ChartOfAccountsModel(app::ClientContext &context, QObject *parent = nullptr);
    ~ChartOfAccountsModel() override;

    // The accounts and their statistics together.
    void load();
    // Reloads on the ledger's change messages while the model lives.
    void subscribe();
    // The subscription, once subscribe() made it.
    core::RealtimeSubscription *realtime() const { return m_realtime.get(); }

    State state() const { return m_state; }
    const QList<QJsonObject> &accounts() const { return m_accounts; }
    QJsonObject account(const QString &id) const;
    int countOf(const QString &type) const { return m_counts.value(type); }

    const QString &search() const { return m_search; }
    void setSearch(const QString &text);
    // Empty for all types.
    const QString &typeFilter() const { return m_type; }
    void setTypeFilter(const QString &type);
    // A type card: filters to its type, or back to all types when it already does.
    void toggleCard(const QString &type);

    // Sorts by an account field; the same field again turns the order round.
    // Until then the accounts keep the service's order (by code).
    void sortBy(const QString &field);
    const QString &sortField() const { return m_sortField; }
    bool ascending() const { return m_ascending; }

    QList<QJsonObject> filtered() const;
    QList<QJsonObject> pageRows() const;
    const kit::Paging &paging() const { return m_paging; }
    void setPage(int page);

    // What an empty list says; the seed button only while there is no account at all.
    QString emptyText() const;
    bool offersSeed() const { return m_accounts.isEmpty(); }

    bool deleting(const QString &id) const { return m_deleting.contains(id); }
    void deleteAccount(const QString &id);
    bool seeding() const { return m_seeding; }
    void seed();

    void newAccount();
    void editAccount(const QString &id);
    void openTrialBalance();

Q_SIGNALS:
    void changed();
    void accountDeleted(const QString &id);

private:
    void finishLoad();
    void repage();

    app::ClientContext &m_context;
    std::unique_ptr<core::RealtimeSubscription> m_realtime;
    State m_state = State::Loading;
    QList<QJsonObject> m_accounts;
    QHash<QString, int> m_counts;
    QString m_search;
    QString m_type;
    QString m_sortField;
    bool m_ascending = true;
    kit::Paging m_paging;
    QSet<QString> m_deleting;
    bool m_seeding = false;
    int m_generation = 0;
    int m_waiting = 0;
    bool m_failed = false;
};

} // namespace tamarel::finance
