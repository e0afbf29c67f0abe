#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::inventory {

// One adjustment as the History tab lists it.
struct StockHistoryLine {
    QString reason;    // "Damaged", any other reason as sent, "—" when missing
    QString quantity;  // "+5", "-2"
    QString reference; // or "—"
    QString date;      // "05 Mar 2025", or "" without one
    QString change;    // "10 → 15 pcs"; "" unless both figures are there
};

// The Stock Summary's side panel for one item: its class, figures and
// warehouses from the summary line, its selling price from the item record,
// and its adjustment history, loaded the first time the History tab opens.
class StockItemPanelModel : public QObject {
    Q_OBJECT
public:
    enum class History { NotLoaded, Loading, Loaded, Failed };

    explicit StockItemPanelModel(app::ClientContext &context, QObject *parent = nullptr);

    // Per cent of the bar: q ÷ 2r when there is a reorder point (at most 100),
    // else 60 when any is held, else 0.
    static int barPercent(double quantity, double reorderPoint);
    static StockHistoryLine historyLine(const QJsonObject &adjustment, const QString &unit);

    // A summary line; a new item starts with its history not loaded.
    void open(const QJsonObject &line);
    // The same item's line after the summary reloaded: when it changed, the
    // figures follow and a loaded history is loaded again.
    void update(const QJsonObject &line);
    const QJsonObject &line() const { return m_line; }
    QString itemId() const;
    void setWarehouseNames(const QHash<QString, QString> &names);

    QString classKey() const;
    QString quantityLine() const; // "240 pcs"
    int barPercent() const;
    // ("Item Code", "CBL-004"), … in the order the panel shows them.
    QList<std::pair<QString, QString>> details() const;
    // (warehouse name, "200 pcs"); empty when the item has no breakdown.
    QList<std::pair<QString, QString>> warehouses() const;

    History historyState() const { return m_history; }
    const QList<StockHistoryLine> &history() const { return m_lines; }
    // The History tab opened: loads once per item.
    void showHistory();

Q_SIGNALS:
    void changed();

private:
    void loadItem();
    void loadHistory();

    app::ClientContext &m_context;
    QJsonObject m_line;
    QHash<QString, QString> m_warehouseNames;
    QString m_sellingPrice; // from the item record; empty until it arrives
    History m_history = History::NotLoaded;
    QList<StockHistoryLine> m_lines;
    // Only the newest call of each kind is taken: an older item's answer is dropped.
    int m_itemCall = 0;
    int m_historyCall = 0;
};

} // namespace tamarel::inventory
