#pragma once

#include "inventory/items/ItemListLoader.h"
#include "inventory/items/ItemMatcher.h"
#include "inventory/items/StockStatus.h"
#include "kit/list/Paging.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <memory>

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::core {
class RealtimeSubscription;
}

namespace tamarel::inventory {

// "/Items/Items": the catalogue with its stock figures, search, status tabs,
// pages of 20 and its export. Each item's stock status, search key and the
// figures are worked out once per load, the shown items once per search or
// tab; a search that grows only looks again at the items already shown.
class ItemCatalogueModel : public QObject {
    Q_OBJECT
public:
    explicit ItemCatalogueModel(app::ClientContext &context, QObject *parent = nullptr);
    ~ItemCatalogueModel() override;

    void load();
    void subscribe();
    const ItemListLoader &loader() const { return m_loader; }

    static QStringList tabs(); // "all", "low", "out", "over"
    static QString tabLabel(const QString &tab);
    const QString &tab() const { return m_tab; }
    void setTab(const QString &tab);
    int countIn(const QString &tab) const;
    void setSearch(const QString &text);
    QList<QJsonObject> shown() const;
    // The page of the shown items; search and tab return to the first page.
    kit::Paging paging() const;
    void setPage(int page);
    QList<QJsonObject> pageRows() const;

    QString headerLine() const; // "{n} items in catalog · last sync just now"
    QString totalSkus() const;
    QString inStock() const;
    QString inStockShare() const;
    QString lowStock() const;
    QString outOfStock() const;
    QString outShare() const;
    QString portfolioValue() const;
    // "Showing 3 of 40 · 3 items · Filtered: low"
    QString showingText() const;
    // "items_2025-03-05.csv" with the item import's columns, so that the file
    // imports back; nothing to write when the catalogue is empty.
    QString exportFileName() const;
    QByteArray exportCsv() const;

    void newItem();
    void editItem(const QString &id);
    // Reads one item as stored, with its stock; answers through itemFetched.
    void fetchItem(const QString &id);

Q_SIGNALS:
    void changed();
    void itemFetched(const QJsonObject &item);

private:
    // Rows stay where the loader keeps them until the next reread.
    struct Entry {
        const ItemRow *row;
        StockStatus status;
    };

    static bool inTab(StockStatus status, const QString &tab);
    bool accepts(const Entry &entry) const;
    void reread();
    // Narrowing keeps only those of the shown items that still answer.
    void refilter(bool narrowing = false);

    app::ClientContext &m_context;
    ItemListLoader m_loader;
    std::unique_ptr<core::RealtimeSubscription> m_realtime;
    QString m_tab = QStringLiteral("all");
    ItemSearch m_search{QStringView()};
    int m_page = 1;
    QList<Entry> m_entries;
    QList<int> m_shown; // indexes into m_entries
    int m_ok = 0;
    int m_low = 0;
    int m_out = 0;
    int m_over = 0;
    double m_value = 0;
};

} // namespace tamarel::inventory
