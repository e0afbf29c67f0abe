#pragma once

#include "inventory/stock/RecordListModel.h"

#include <QHash>

namespace tamarel::inventory {

// "/Inventory/stock-summary": every goods item with its stock on hand, what
// approved sales orders hold of it and what is left to sell, its value at
// cost and where it is kept; counted and filtered by stock class.
class StockSummaryModel : public RecordListModel {
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void load() override;
    int countOf(const QString &stockClass) const;
    double totalValue() const;
    // "Main Warehouse (default): 10 · Annex: 2"; empty when the item has no
    // warehouse breakdown.
    QString warehouseText(const QJsonObject &item) const;
    const QHash<QString, QString> &warehouseNames() const { return m_warehouses; }

    bool seeding() const { return m_seeding; }
    void seedWarehouses();

protected:
    bool accepts(const QJsonObject &item, const QString &search, const QString &filter) const override;

private:
    QHash<QString, QString> m_warehouses;
    bool m_seeding = false;
};

} // namespace tamarel::inventory
