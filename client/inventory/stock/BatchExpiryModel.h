#pragma once

#include "inventory/stock/RecordListModel.h"

namespace tamarel::inventory {

// "/Inventory/batch-expiry": every batch still held, with the days to its
// expiry counted by the service from today in the UAE.
class BatchExpiryModel : public RecordListModel {
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void load() override;
    int countOf(const QString &expiryStatus) const;

protected:
    bool accepts(const QJsonObject &batch, const QString &search, const QString &filter) const override;
};

} // namespace tamarel::inventory
