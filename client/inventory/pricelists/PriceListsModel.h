#pragma once

#include "inventory/stock/RecordListModel.h"

#include <QSet>

namespace tamarel::inventory {

// "/Items/price-lists": pricing tiers with a markup or markdown on every item
// and per-item overrides; one of them the default.
class PriceListsModel : public RecordListModel {
    Q_OBJECT
public:
    // "+10%", "-5 AED"; empty when there is no adjustment.
    static QString adjustmentText(const QJsonObject &list);
    // "{from} → {to}" with "∞" for an open end; empty when neither is set.
    static QString validityText(const QJsonObject &list);

    using RecordListModel::RecordListModel;

    void load() override;
    int activeCount() const;
    QString defaultName() const;

    bool deleting(const QString &id) const { return m_deleting.contains(id); }
    void deleteList(const QString &id);
    void newList();
    void editList(const QString &id);

Q_SIGNALS:
    void deleted(const QString &id);

protected:
    bool accepts(const QJsonObject &list, const QString &search, const QString &filter) const override;

private:
    QSet<QString> m_deleting;
};

} // namespace tamarel::inventory
