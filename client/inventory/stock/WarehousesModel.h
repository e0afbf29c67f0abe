#pragma once

#include "inventory/stock/RecordListModel.h"

#include <QSet>

namespace tamarel::inventory {

// "/Inventory/warehouses": the storage locations, one of them the default;
// create, edit and delete. The service refuses to delete a warehouse that
// still holds stock, and its reason is what the user reads.
class WarehousesModel : public RecordListModel {
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    void load() override;
    int activeCount() const;
    // The default warehouse's name, "—" without one.
    QString defaultName() const;

    bool saving() const { return m_saving; }
    // Creates (empty id) or updates a warehouse from the dialog's fields.
    void save(const QString &id, QJsonObject warehouse);
    bool deleting(const QString &id) const { return m_deleting.contains(id); }
    void deleteWarehouse(const QString &id);

Q_SIGNALS:
    void saved();
    void deleted(const QString &id);

protected:
    bool accepts(const QJsonObject &warehouse, const QString &search, const QString &filter) const override;

private:
    bool m_saving = false;
    QSet<QString> m_deleting;
};

} // namespace tamarel::inventory
