/*
 * Holds one stock adjustment being entered and sends it to the service. start resets every field
 * and reloads the catalogue, through an ItemListLoader, and the warehouse list, emitting changed
 * as each one arrives. The setters store an edit and emit changed, except reference, date and
 * notes, which are stored silently. preview and itemLine build display text from the chosen item.
 * save checks the item, the quantity and the transfer target before posting, and holds m_saving
 * until the reply. saved is emitted only after a successful reply.
 */
#include "inventory/stock/AdjustmentDraft.h"

#include "app/ClientContext.h"
#include "common/money/Decimal.h"
#include "core/date/Dates.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/ItemListLoader.h"
#include "inventory/items/ItemUnits.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/RecordListModel.h"
#include "inventory/stock/StockTexts.h"

#include <QJsonArray>

namespace tamarel::inventory {

namespace {

// Cap on the suggestion list, so a short search over a large catalogue yields at most eight
// buttons.
constexpr int kSuggestions = 8;

} // namespace

QStringList AdjustmentDraft::reasons()
{
    return {QStringLiteral("damaged"),    QStringLiteral("expired"), QStringLiteral("found"),
            QStringLiteral("correction"), QStringLiteral("return"),  QStringLiteral("transfer"),
            QStringLiteral("other")};
}

QString AdjustmentDraft::reasonText(const QString &reason)
{
    // Capitalises only the first letter, so "damaged" becomes "Damaged"; an empty key stays empty.
    return reason.left(1).toUpper() + reason.mid(1);
}

AdjustmentDraft::AdjustmentDraft(app::ClientContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_items(new ItemListLoader(context.service, this))
{
}

AdjustmentDraft::~AdjustmentDraft() = default;

void AdjustmentDraft::start()
{
    m_type = QStringLiteral("increase");
    m_item = {};
    m_warehouseId.clear();
    m_toWarehouseId.clear();
    m_quantity.clear();
    m_reason = QStringLiteral("correction");
    m_reference.clear();
    m_date = core::today();
    m_notes.clear();
    // Both loads are asynchronous. The changed at the end of start shows the reset form at once,
    // and each callback emits changed again when its data lands. A failed warehouse reply keeps
    // the previous list.
    m_items->load([this](bool) { Q_EMIT changed(); });
    m_context.service.get(QStringLiteral("/api/warehouses"), this, [this](const core::ServiceReply &reply) {
        if (!reply.ok())
            return;
        m_warehouses = objectsOf(reply.data().toObject().value(u"warehouses"));
        for (const QJsonObject &warehouse : std::as_const(m_warehouses)) {
            // The first warehouse flagged isDefault becomes the source, but only when none is
            // picked yet. A choice made before the reply arrives is therefore kept.
            if (warehouse.value(u"isDefault").toBool() && m_warehouseId.isEmpty())
                m_warehouseId = warehouse.value(u"_id").toString();
        }
        Q_EMIT changed();
    });
    Q_EMIT changed();
}

QList<QJsonObject> AdjustmentDraft::suggestions(const QString &search) const
{
    const QString text = search.trimmed();
    QList<QJsonObject> out;
    for (const QJsonValue &value : m_items->items()) {
        const QJsonObject item = value.toObject();
        // Service-type items are never offered. Blank text matches every other item, taken in
        // catalogue order.
        if (item.value(u"type").toString() == u"service")
            continue;
        if (!text.isEmpty() && !item.value(u"name").toString().contains(text, Qt::CaseInsensitive) &&
            !item.value(u"item_code").toString().contains(text, Qt::CaseInsensitive))
            continue;
        out.append(item);
        if (out.size() == kSuggestions)
            break;
    }
    return out;
}

void AdjustmentDraft::setType(const QString &type)
{
    m_type = type;
    // Choosing a transfer forces the reason "transfer". Leaving a transfer turns that reason back
    // into "correction"; any other reason is kept.
    if (type == u"transfer")
        m_reason = QStringLiteral("transfer");
    else if (m_reason == u"transfer")
        m_reason = QStringLiteral("correction");
    Q_EMIT changed();
}

void AdjustmentDraft::chooseItem(const QString &id)
{
    // The whole catalogue is scanned for the id. An unknown id leaves the previous item in place,
    // but changed is still emitted.
    for (const QJsonValue &value : m_items->items()) {
        if (value.toObject().value(u"_id").toString() == id)
            m_item = value.toObject();
    }
    Q_EMIT changed();
}

void AdjustmentDraft::clearItem()
{
    m_item = {};
    Q_EMIT changed();
}

QString AdjustmentDraft::itemLine() const
{
    if (m_item.isEmpty())
        return {};
    return m_item.value(u"item_code").toString() + QStringLiteral(" · Current: ") +
           quantityWithUnit(decimalOf(m_item.value(u"quantity")), m_item.value(u"unit").toString());
}

void AdjustmentDraft::setWarehouseId(const QString &id)
{
    m_warehouseId = id;
    Q_EMIT changed();
}

void AdjustmentDraft::setToWarehouseId(const QString &id)
{
    m_toWarehouseId = id;
    Q_EMIT changed();
}

void AdjustmentDraft::setQuantity(const QString &text)
{
    m_quantity = text;
    Q_EMIT changed();
}

void AdjustmentDraft::setReason(const QString &reason)
{
    m_reason = reason;
    Q_EMIT changed();
}

double AdjustmentDraft::heldBefore() const
{
    // For a transfer, the starting figure is the source warehouse's entry in warehouseStock, keyed
    // by warehouse id. For other types it is the item's overall quantity.
    if (m_type == u"transfer")
        return decimalOf(m_item.value(u"warehouseStock").toObject().value(m_warehouseId));
    return decimalOf(m_item.value(u"quantity"));
}

QString AdjustmentDraft::preview() const
{
    if (m_item.isEmpty())
        return {};
    const double before = heldBefore();
    // The quantity is read with three decimals as a count of thousandths and scaled back by 1000.
    // Any type other than increase subtracts, so a transfer previews the source going down. For
    // example, a decrease of "5" with 12 on hand gives "12 → 7.00" plus the unit.
    const double by = double(money::decimalOrZero(m_quantity, 3)) / 1000;
    const double after = m_type == u"increase" ? before + by : before - by;
    return quantityText(before) + QStringLiteral(" → ") + QString::number(after, 'f', 2) + u' ' +
           unitOrUnits(m_item.value(u"unit").toString());
}

QString AdjustmentDraft::saveText() const
{
    if (m_type == u"decrease")
        return QStringLiteral("Remove Stock");
    if (m_type == u"transfer")
        return QStringLiteral("Transfer Stock");
    return QStringLiteral("Add Stock");
}

void AdjustmentDraft::save()
{
    if (m_saving)
        return;
    // The checks run in order, and the first one that fails shows an error notice and returns.
    // Nothing is sent, and m_saving stays false.
    if (m_item.isEmpty()) {
        core::notify().error(QStringLiteral("Select an item"));
        return;
    }
    const auto quantity = money::readDecimal(m_quantity.trimmed().toStdString(), 3);
    // Blank, unreadable, zero and negative quantities are all refused. The service receives the
    // trimmed text, not the parsed value.
    if (m_quantity.trimmed().isEmpty() || !quantity.ok() || quantity.units <= 0) {
        core::notify().error(QStringLiteral("Enter a valid quantity"));
        return;
    }
    // A transfer needs a destination that is set and is not the source warehouse.
    if (m_type == u"transfer" && (m_toWarehouseId.isEmpty() || m_toWarehouseId == m_warehouseId)) {
        core::notify().error(QStringLiteral("Choose the warehouse to transfer to"));
        return;
    }
    QJsonObject body{{"itemId", m_item.value(u"_id").toString()},
                     {"type", m_type},
                     {"quantity", m_quantity.trimmed()},
                     {"reason", m_reason},
                     {"notes", m_notes},
                     {"reference", m_reference},
                     {"adjustedAt", m_date},
                     {"warehouseId", m_warehouseId}};
    if (m_type == u"transfer")
        body.insert(QStringLiteral("toWarehouseId"), m_toWarehouseId);
    // Setting m_saving and emitting changed before the request lets the dialog show "Saving…". Any
    // save call that arrives meanwhile returns at the top.
    m_saving = true;
    Q_EMIT changed();
    m_context.service.post(QStringLiteral("/api/inventory/adjustments"), body, this,
                           [this](const core::ServiceReply &reply) {
                               // m_saving is cleared on both outcomes. On failure, the service's
                               // message, or the fallback text, is shown and the form keeps its
                               // contents.
                               m_saving = false;
                               if (!reply.ok()) {
                                   core::notify().error(reply.errorText(QStringLiteral("Failed to save adjustment")));
                                   Q_EMIT changed();
                                   return;
                               }
                               core::notify().success(QStringLiteral("Adjustment saved"));
                               Q_EMIT changed();
                               // changed comes first, so the button is restored. saved then closes
                               // the dialog and makes the adjustments screen reload its list.
                               Q_EMIT saved();
                           });
}

} // namespace tamarel::inventory
