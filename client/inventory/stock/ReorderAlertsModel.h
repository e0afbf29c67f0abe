#pragma once

#include "inventory/stock/RecordListModel.h"

namespace tamarel::inventory {

// "/Inventory/reorder-alerts": the items at or below a reorder point above
// zero, with what is missing to reach it and what refilling costs at cost.
class ReorderAlertsModel : public RecordListModel {
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void load() override;
    int countOf(const QString &stockClass) const;
    double refillCost() const;
    QString emptyText() const;
    // Opens a new purchase order for the shortfall (at least 1) at cost.
    void createPurchaseOrder(const QJsonObject &item);

protected:
    bool accepts(const QJsonObject &item, const QString &search, const QString &filter) const override;
};

} // namespace tamarel::inventory
