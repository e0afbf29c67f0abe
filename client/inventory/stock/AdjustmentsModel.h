#pragma once

#include "inventory/stock/RecordListModel.h"

namespace tamarel::inventory {

// "/Inventory/adjustments": the stock adjustments, all of them or only the
// increases or decreases (the service filters), newest first.
class AdjustmentsModel : public RecordListModel {
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void load() override;
    // "" (all), "increase" or "decrease": reloads.
    void setType(const QString &type);
    int total() const { return m_total; }
    int countOf(const QString &type) const;

protected:
    bool accepts(const QJsonObject &adjustment, const QString &search, const QString &filter) const override;

private:
    int m_total = 0;
};

// One adjustment's quantity as the list shows it: "+5", "-2", "⇄ 3".
QString signedQuantity(const QJsonObject &adjustment);

} // namespace tamarel::inventory
