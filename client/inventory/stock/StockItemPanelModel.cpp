/*
 * Holds the one stock row shown in the item panel and turns it into display text. Two service
 * calls add to it: the item record for its selling price, and the item's adjustments for history.
 * Each call keeps the counter value it started with, and a reply whose value no longer matches is
 * ignored, so replies for an earlier item or update are dropped. open resets everything for a new
 * row, and update refreshes the same item only when the row really changed. History loads only
 * when first requested and reloads with updates after that.
 */
#include "inventory/stock/StockItemPanelModel.h"

#include "app/ClientContext.h"
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/ItemUnits.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/RecordListModel.h"
#include "inventory/stock/StockTexts.h"

#include <QUrl>
#include <algorithm>

namespace tamarel::inventory {

namespace {

// The fixed bar percentage for an item with stock but no reorder point above zero.
constexpr int kWithoutReorderPoint = 60;

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

StockItemPanelModel::StockItemPanelModel(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

int StockItemPanelModel::barPercent(double quantity, double reorderPoint)
{
    // The bar is full at twice the reorder point. Quantity 5 with point 10 gives 5/20·100 = 25;
    // quantity 30 gives 150, clamped to 100; a negative quantity gives 0.
    if (reorderPoint > 0)
        return std::clamp(int(quantity / (2 * reorderPoint) * 100), 0, 100);
    return quantity > 0 ? kWithoutReorderPoint : 0;
}

StockHistoryLine StockItemPanelModel::historyLine(const QJsonObject &adjustment, const QString &unit)
{
    StockHistoryLine line;
    const QString reason = adjustment.value(u"reason").toString();
    line.reason = reasonLabel(reason);
    const QString quantity = quantityText(decimalOf(adjustment.value(u"quantity")));
    // Every type other than "increase" gets a minus sign, so a "decrease" of 4 reads "-4".
    line.quantity =
        (adjustment.value(u"type").toString() == u"increase" ? QStringLiteral("+") : QStringLiteral("-")) + quantity;
    line.reference = orDash(adjustment.value(u"reference").toString());
    // Falls back to createdAt when adjustedAt is missing or empty; when both are missing, the date
    // stays empty.
    QString date = adjustment.value(u"adjustedAt").toString();
    if (date.isEmpty())
        date = adjustment.value(u"createdAt").toString();
    line.date = date.isEmpty() ? QString() : core::formatDate(date);
    const QJsonValue before = adjustment.value(u"previousQty");
    const QJsonValue after = adjustment.value(u"newQty");
    // Both quantities must be present and non-null. Zero counts as present, so 0 and 5 give "0 →
    // 5" with the unit.
    if (!before.isUndefined() && !before.isNull() && !after.isUndefined() && !after.isNull())
        line.change =
            quantityText(decimalOf(before)) + QStringLiteral(" → ") + quantityWithUnit(decimalOf(after), unit);
    return line;
}

QString StockItemPanelModel::itemId() const
{
    return m_line.value(u"_id").toString();
}

void StockItemPanelModel::open(const QJsonObject &line)
{
    // Bumping the history counter makes any history reply still pending for the previous row be
    // ignored.
    ++m_historyCall;
    m_line = line;
    // The previous item's price is cleared, so the panel shows a dash until this item's reply
    // arrives.
    m_sellingPrice.clear();
    m_history = History::NotLoaded;
    m_lines.clear();
    loadItem();
    Q_EMIT changed();
}

void StockItemPanelModel::update(const QJsonObject &line)
{
    // Rows for another item, and rows identical to the current one, change nothing and emit
    // nothing.
    if (line.value(u"_id").toString() != itemId() || line == m_line)
        return;
    m_line = line;
    // History reloads only if it was already requested for this item, that is, Loading, Loaded or
    // Failed.
    const bool reloadHistory = m_history != History::NotLoaded;
    loadItem();
    if (reloadHistory)
        loadHistory();
    Q_EMIT changed();
}

void StockItemPanelModel::setWarehouseNames(const QHash<QString, QString> &names)
{
    // Emits only on a real change, so setting the same names does not redraw the panel.
    if (names == m_warehouseNames)
        return;
    m_warehouseNames = names;
    Q_EMIT changed();
}

QString StockItemPanelModel::classKey() const
{
    return m_line.value(u"status").toString();
}

QString StockItemPanelModel::quantityLine() const
{
    return quantityWithUnit(decimalOf(m_line.value(u"quantity")), m_line.value(u"unit").toString());
}

int StockItemPanelModel::barPercent() const
{
    return barPercent(decimalOf(m_line.value(u"quantity")), decimalOf(m_line.value(u"reorderPoint")));
}

QList<std::pair<QString, QString>> StockItemPanelModel::details() const
{
    const double cost = decimalOf(m_line.value(u"unitCost"));
    return {
        {QStringLiteral("Item Code"), orDash(m_line.value(u"item_code").toString())},
        {QStringLiteral("Category"), orDash(m_line.value(u"categoryName").toString())},
        {QStringLiteral("Unit"), orDash(m_line.value(u"unit").toString())},
        {QStringLiteral("Qty on Hand"), quantityLine()},
        {QStringLiteral("Reorder Point"), quantityText(decimalOf(m_line.value(u"reorderPoint")))},
        {QStringLiteral("Item Value"), cost == 0 ? QStringLiteral("—") : core::formatAed(cost)},
        {QStringLiteral("Stock Value"), core::formatAed(decimalOf(m_line.value(u"stockValue")))},
        {QStringLiteral("Selling Price"), orDash(m_sellingPrice)},
    };
}

QList<std::pair<QString, QString>> StockItemPanelModel::warehouses() const
{
    QList<std::pair<QString, QString>> rows;
    const QString unit = m_line.value(u"unit").toString();
    const QJsonObject held = m_line.value(u"warehouseStock").toObject();
    // One row for each key in warehouseStock; an id missing from the names map shows "Unknown
    // warehouse".
    for (auto it = held.begin(); it != held.end(); ++it)
        rows.append({m_warehouseNames.value(it.key(), QStringLiteral("Unknown warehouse")),
                     quantityWithUnit(decimalOf(it.value()), unit)});
    return rows;
}

void StockItemPanelModel::showHistory()
{
    if (m_history == History::NotLoaded)
        loadHistory();
}

void StockItemPanelModel::loadItem()
{
    const int call = ++m_itemCall;
    // The id is percent-encoded so that it stays a single path segment.
    m_context.service.get(QStringLiteral("/api/stocks/") + QString::fromLatin1(QUrl::toPercentEncoding(itemId())), this,
                          [this, call](const core::ServiceReply &reply) {
                              // A failed reply leaves the price empty, so Selling Price keeps its
                              // dash; there is no failure state for this call.
                              if (call != m_itemCall || !reply.ok())
                                  return;
                              m_sellingPrice =
                                  core::formatAed(decimalOf(reply.data().toObject().value(u"selling_price")));
                              Q_EMIT changed();
                          });
}

void StockItemPanelModel::loadHistory()
{
    const int call = ++m_historyCall;
    // Loading is announced straight away so the History tab shows its loading text while the call
    // runs.
    m_history = History::Loading;
    Q_EMIT changed();
    m_context.service.get(QStringLiteral("/api/inventory/adjustments?itemId=") +
                              QString::fromLatin1(QUrl::toPercentEncoding(itemId())),
                          this, [this, call](const core::ServiceReply &reply) {
                              // Replies from a call that an open or a later load has replaced are
                              // dropped whole.
                              if (call != m_historyCall)
                                  return;
                              if (!reply.ok()) {
                                  m_history = History::Failed;
                                  Q_EMIT changed();
                                  return;
                              }
                              // The old lines are cleared first, because update can reload history
                              // for the same item.
                              m_lines.clear();
                              // The unit comes from the row current when the reply arrives, which
                              // may be newer than the row at request time.
                              const QString unit = m_line.value(u"unit").toString();
                              for (const QJsonObject &entry : objectsOf(reply.data().toObject().value(u"adjustments")))
                                  m_lines.append(historyLine(entry, unit));
                              m_history = History::Loaded;
                              Q_EMIT changed();
                          });
}

} // namespace tamarel::inventory
