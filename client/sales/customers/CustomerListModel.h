#pragma once

#include "kit/list/Paging.h"
#include "sales/customers/CustomerListLoader.h"
#include "sales/customers/Receivables.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <memory>

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class Permissions;
class RealtimeSubscription;
} // namespace tamarel::core

namespace tamarel::sales {

// "/Sales/Customers": the customers with their receivables, filtered by
// status, sorted, paged and searched.
class CustomerListModel : public QObject {
    Q_OBJECT
public:
    enum class SortKey { Name, Company, Date, Receivables };
    enum class State { Loading, Failed, Ready };
    static constexpr int kSuggestions = 8;

    explicit CustomerListModel(app::ClientContext &context, QObject *parent = nullptr);
    ~CustomerListModel() override;

    // Customers and invoices afresh; also on every "customers_updated".
    void load();
    // Follows "customers_updated" while the model lives.
    void subscribe();

    State state() const;
    QString errorText() const; // "Error: …"
    const CustomerListLoader &customers() const { return m_customers; }

    static QStringList statusFilters(); // "all", "active", "pending", "inactive"
    const QString &statusFilter() const { return m_status; }
    void setStatusFilter(const QString &status);
    SortKey sortKey() const { return m_sortKey; }
    void setSortKey(SortKey key);
    bool ascending() const { return m_ascending; }
    void toggleDirection();
    static QList<int> pageSizes(); // 5, 10, 20, 50, 100
    int pageSize() const { return m_pageSize; }
    void setPageSize(int size);
    // The page shown, pulled back to the last page after filtering.
    int page() const;
    void setPage(int page);
    int pageCount() const;
    kit::Paging paging() const;

    QList<QJsonObject> filtered() const;
    QList<QJsonObject> pageRows() const;
    QString footerText() const; // "Showing 1–10 of 42"

    const QString &search() const { return m_search; }
    void setSearch(const QString &text);
    bool searching() const; // two characters or more
    QList<QJsonObject> suggestions() const;
    QString suggestionHeader() const; // "3 results", "1 result"
    QString noResultsText() const;    // No results for "…"

    Receivables receivablesOf(const QString &customerId) const { return m_receivables.value(customerId); }
    double totalReceivables() const;
    QString totalReceivablesText() const;
    QString averageText() const;

    bool canExport() const;
    // "customers_2025-03-05.csv"; nothing to write when there are no customers.
    // The columns are the customer import's, so that the file imports back.
    QString exportFileName() const;
    QByteArray exportCsv() const;

    void newCustomer();

Q_SIGNALS:
    void changed();

private:
    void loadInvoices();

    app::ClientContext &m_context;
    CustomerListLoader m_customers;
    core::Permissions *m_permissions;
    std::unique_ptr<core::RealtimeSubscription> m_realtime;
    QHash<QString, Receivables> m_receivables;
    QString m_status = QStringLiteral("all");
    SortKey m_sortKey = SortKey::Name;
    bool m_ascending = true;
    int m_pageSize = 10;
    int m_page = 1;
    QString m_search;
};

} // namespace tamarel::sales
