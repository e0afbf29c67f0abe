#pragma once

#include "inventory/items/ItemMatcher.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace tamarel::inventory {

// One catalogue item as the lists read it: what they match, count and figure,
// and where the item lies in the answer, so that its record is parsed only when
// it is drawn or picked.
struct ItemRow {
    ItemSearchKey key;
    QString brand; // lower-cased
    bool service = false;
    double quantity = 0;
    double reorderPoint = 0;
    double sellingPrice = 0;
    QByteArray answer;
    qsizetype offset = 0;
    qsizetype length = 0;

    QJsonObject record() const;
};

// The items of a GET /api/stocks/getitem answer ({"data": [...]}), read in one
// pass over its bytes: a catalogue of thousands would otherwise pay for a JSON
// tree per item that its list hardly reads. The fields read as the record would
// give them (numbers or numeric text, missing = 0). A malformed answer gives no rows.
QList<ItemRow> itemRowsFromAnswer(const QByteArray &answer);

} // namespace tamarel::inventory
