/*
 * Holds one stock adjustment: the item's JSON, the typed text, a saving flag and an error text,
 * with quantities handled as integer thousandths. save() turns the typed target into an increase
 * or reduce request that also carries the quantity it started from. A success updates the cached
 * quantity and emits finished. A 409 refetches the stock so the message and the preview use the
 * new figure. Each state change emits changed() for the dialog.
 */
#include "inventory/stock/AdjustStockModel.h"

#include "common/money/Decimal.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/StockTexts.h"

namespace tamarel::inventory {

namespace {

// Quantities are fixed-point with three decimals, so 2.5 is 2500 units.
constexpr int kQuantityScale = 3;
constexpr int kConflict = 409;

double quantityOf(qint64 units)
{
    return double(units) / 1000;
}

QString unitsText(qint64 units)
{
    return QString::fromStdString(money::decimalText(units, kQuantityScale));
}

} // namespace

AdjustStockModel::AdjustStockModel(core::ServiceClient &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
}

void AdjustStockModel::open(const QJsonObject &item)
{
    m_item = item;
    m_input.clear();
    m_problem.clear();
    m_saving = false;
    Q_EMIT changed();
}

QString AdjustStockModel::heading() const
{
    return m_item.value(u"name").toString() + QStringLiteral(" · Current: ") + quantityText(current());
}

double AdjustStockModel::current() const
{
    return quantityOf(currentUnits());
}

qint64 AdjustStockModel::currentUnits() const
{
    const auto reading = money::readDecimal(m_item.value(u"quantity"), kQuantityScale);
    // A missing or unreadable quantity counts as zero.
    return reading.ok() ? reading.units : 0;
}

void AdjustStockModel::setInput(const QString &text)
{
    m_input = text;
    Q_EMIT changed();
}

bool AdjustStockModel::inputUnits(qint64 &units) const
{
    const QString text = m_input.trimmed();
    // Empty input is not a quantity, so Save stays disabled.
    if (text.isEmpty())
        return false;
    const auto reading = money::readDecimal(text.toStdString(), kQuantityScale);
    if (!reading.ok() || reading.units < 0)
        return false;
    units = reading.units;
    return true;
}

QString AdjustStockModel::changeText() const
{
    qint64 units = 0;
    // Example: current 10, typed 12.5 gives a difference of 2500 units and "+2.5 units will be
    // added"; typed 7 gives "3 units will be removed"; typed 10 gives no preview.
    if (!inputUnits(units) || units == currentUnits())
        return {};
    const qint64 difference = units - currentUnits();
    if (difference > 0)
        return QStringLiteral("+%1 units will be added").arg(quantityText(quantityOf(difference)));
    return QStringLiteral("%1 units will be removed").arg(quantityText(quantityOf(-difference)));
}

bool AdjustStockModel::canSave() const
{
    qint64 units = 0;
    // An unchanged quantity can still be saved; save() then finishes without sending a request.
    return !m_saving && inputUnits(units);
}

void AdjustStockModel::save()
{
    qint64 units = 0;
    if (m_saving || !inputUnits(units))
        return;
    const qint64 from = currentUnits();
    const qint64 difference = units - from;
    if (difference == 0) {
        Q_EMIT finished(quantityOf(units));
        return;
    }
    const QString id = m_item.value(u"_id").toString();
    const bool raise = difference > 0;
    // The body names the amount moved, not the target, along with the quantity it was worked out
    // from. Example: from 10 to 7 sends a reduce with 3 as reduceBy.
    const QJsonObject body{{raise ? "increaseBy" : "reduceBy", unitsText(raise ? difference : -difference)},
                           {"fromQuantity", unitsText(from)}};
    m_saving = true;
    m_problem.clear();
    Q_EMIT changed();
    m_service.patch(QStringLiteral("/api/stocks/%1/%2").arg(id, raise ? u"increase" : u"reduce"), body, this,
                    [this, units](const core::ServiceReply &reply) {
                        m_saving = false;
                        if (reply.ok()) {
                            // The new quantity is cached, so the heading and the next preview
                            // start from it.
                            m_item.insert(QStringLiteral("quantity"), quantityOf(units));
                            m_input.clear();
                            Q_EMIT changed();
                            Q_EMIT finished(quantityOf(units));
                            return;
                        }
                        m_problem = reply.errorText(QStringLiteral("Failed to adjust stock"));
                        // On a 409 the reply's error text shows until reloadItem replaces it with
                        // the new on-hand figure.
                        if (reply.status == kConflict)
                            reloadItem();
                        Q_EMIT changed();
                    });
}

void AdjustStockModel::reloadItem()
{
    const QString id = m_item.value(u"_id").toString();
    m_service.get(QStringLiteral("/api/stocks/") + id, this, [this, id](const core::ServiceReply &reply) {
        // Ignored if the fetch failed, which keeps the reply's error text, or if the model has
        // since been opened for another item.
        if (!reply.ok() || m_item.value(u"_id").toString() != id)
            return;
        m_item.insert(QStringLiteral("quantity"), reply.data().toObject().value(u"quantity"));
        m_problem = QStringLiteral("Stock moved meanwhile: %1 on hand now. Check the new quantity and save again.")
                        .arg(quantityText(current()));
        Q_EMIT changed();
    });
}

} // namespace tamarel::inventory
