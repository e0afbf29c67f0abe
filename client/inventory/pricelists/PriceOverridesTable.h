#pragma once

#include <QAbstractTableModel>

namespace tamarel::inventory {

class PriceListDraft;

// The draft's item overrides as a table: "Item" (its code underneath),
// "Base Price", "Override Price" (editable: the text typed, read as a number
// or zero) and the row's removal. The draft keeps the overrides; this only
// answers for them.
class PriceOverridesTable : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ItemColumn, BaseColumn, PriceColumn, RemoveColumn, ColumnCount };

    explicit PriceOverridesTable(PriceListDraft &draft, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

private:
    PriceListDraft &m_draft;
};

} // namespace tamarel::inventory
