#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace tamarel::kit {
class ListPage;
class PillStrip;
} // namespace tamarel::kit

namespace tamarel::inventory {

class RecordListModel;
class RecordTable;

// What a list says while it loads, when it failed and when it has no rows.
struct ListTexts {
    QString loading;
    QString failed;
    QString emptyTitle;
    QString emptyText;
};

// The model's state, or its page of rows with the pager, in the list page.
void showRows(kit::ListPage &page, const RecordListModel &model, RecordTable &rows, const ListTexts &texts);

// Filter pills, as (key, label); the empty key is "All". A pill sets the
// model's filter; syncPills checks the one that matches it.
kit::PillStrip *addFilterPills(kit::ListPage &page, RecordListModel &model,
                               const QList<std::pair<QString, QString>> &pills);
void syncPills(kit::PillStrip &strip, const QList<std::pair<QString, QString>> &pills, const QString &filter);

} // namespace tamarel::inventory
