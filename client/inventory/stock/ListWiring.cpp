/*
 * Helpers shared by the stock list screens. showRows turns a RecordListModel's state and current
 * page into the list page's state box, table rows and pager. addFilterPills builds a pill per
 * (key, label) pair that sets the model's filter, and syncPills checks the pill whose key equals
 * the current filter.
 */
#include "inventory/stock/ListWiring.h"

#include "inventory/stock/RecordListModel.h"
#include "inventory/stock/RecordTable.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/list/StateBox.h"
#include "kit/widgets/PillStrip.h"

#include <QPushButton>

namespace tamarel::inventory {

void showRows(kit::ListPage &page, const RecordListModel &model, RecordTable &rows, const ListTexts &texts)
{
    const auto state = model.state();
    const QList<QJsonObject> shown = model.pageRows();
    // The loading box appears only while nothing is loaded yet, so a reload keeps the old rows in
    // view.
    if (state == RecordListModel::State::Loading && model.records().isEmpty())
        page.state()->showLoading(texts.loading);
    else if (state == RecordListModel::State::Failed)
        page.state()->showFailed(texts.failed);
    else
        page.state()->showEmpty(texts.emptyTitle, texts.emptyText);
    // A failure hides the table even when older records could still be shown.
    const bool showTable = !shown.isEmpty() && state != RecordListModel::State::Failed;
    page.showState(!showTable);
    rows.setRows(showTable ? shown : QList<QJsonObject>{});
    if (showTable)
        page.pager()->show(model.paging());
}

kit::PillStrip *addFilterPills(kit::ListPage &page, RecordListModel &model,
                               const QList<std::pair<QString, QString>> &pills)
{
    auto *strip = new kit::PillStrip;
    for (const auto &[key, label] : pills) {
        QPushButton *pill = strip->addPill(label, QStringLiteral("pill"));
        // The lambda holds the model by reference, so the model must outlive these pills.
        QObject::connect(pill, &QPushButton::clicked, &model, [&model, key] { model.setFilter(key); });
    }
    page.addToFilters(strip);
    syncPills(*strip, pills, model.filter());
    return strip;
}

void syncPills(kit::PillStrip &strip, const QList<std::pair<QString, QString>> &pills, const QString &filter)
{
    // Pill i of the strip is assumed to be pair i, the order in which addFilterPills added them.
    for (int i = 0; i < pills.size(); ++i)
        strip.pill(i)->setChecked(pills[i].first == filter);
}

} // namespace tamarel::inventory
