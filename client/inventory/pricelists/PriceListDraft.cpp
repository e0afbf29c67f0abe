/*
 * Holds the price list form's state apart from any widgets. open resets the draft and, for a
 * stored list, fetches it and passes it to fill. setValue, setDefault and the override methods
 * change the draft and emit changed, overridesChanged and edited. save checks the draft, sends the
 * JSON built by body and, after a delay, moves to the list index. Money is kept as whole fils,
 * percentages in ten-thousandths and rates at money::kExchangeRateScale, all read through
 * money::decimalOrZero, so sums never drift the way doubles would.
 */
#include "inventory/pricelists/PriceListDraft.h"

#include "app/ClientContext.h"
#include "app/Navigator.h"
#include "common/money/Decimal.h"
#include "core/money/BaseCurrency.h"
#include "core/notify/Notifier.h"
#include "core/service/ServiceClient.h"
#include "inventory/items/ItemListLoader.h"

#include <QJsonArray>
#include <algorithm>

namespace tamarel::inventory {

namespace {

// Decimal places for money: fils are hundredths of the currency.
constexpr int kFils = 2;
constexpr int kPercent = 4;          // ten-thousandths of a percent
constexpr qint64 kWhole = 1'000'000; // 100 % in kPercent units
// The cap on the suggestions that suggestions returns.
constexpr int kSuggestions = 8;

QString textOf(const QJsonValue &value)
{
    // A JSON number becomes fixed-point text with 8 decimals, so stored numbers and stored strings
    // go through the same decimal reading.
    return value.isDouble() ? QString::number(value.toDouble(), 'f', 8) : value.toString();
}

qint64 filsOf(const QJsonValue &value)
{
    return money::decimalOrZero(textOf(value), kFils);
}

// "10", "-2.5": a stored number as the form shows it.
QString shortText(const QJsonValue &value, int scale)
{
    return QString::fromStdString(money::decimalText(money::decimalOrZero(textOf(value), scale), scale));
}

// Turns fils back into a currency amount only for the JSON body, so 1250 becomes 12.5.
double amountOf(qint64 fils)
{
    return double(fils) / 100;
}

} // namespace

const QStringList &PriceListDraft::currencies()
{
    // The list is built once, on the first call, and the same reference is returned afterwards.
    static const QStringList list{QStringLiteral("AED"), QStringLiteral("USD"), QStringLiteral("EUR"),
                                  QStringLiteral("GBP"), QStringLiteral("SAR"), QStringLiteral("INR")};
    return list;
}

qint64 PriceListDraft::adjustedPrice(qint64 basePrice, bool percentage, const QString &adjustment)
{
    qint64 price = 0;
    if (percentage) {
        const qint64 by = money::decimalOrZero(adjustment, kPercent);
        // For "10" the adjustment reads as 100000 units, so 10000 fils × 1100000 / 1000000 gives
        // 11000. For "-150" the result goes negative and is clamped to 0.
        price = money::divideRounded(money::Wide(basePrice) * (kWhole + by), kWhole);
    } else {
        // For a fixed adjustment the text is read as fils and added, so "-2.5" takes 250 off.
        price = basePrice + money::decimalOrZero(adjustment, kFils);
    }
    return std::max<qint64>(0, price);
}

qint64 PriceListDraft::basePriceIn(qint64 sellingPrice, const QString &rate)
{
    const qint64 units = money::decimalOrZero(rate, money::kExchangeRateScale);
    // An empty rate, one that does not parse, or a rate of zero or less leaves the price
    // unconverted.
    if (units <= 0)
        return sellingPrice;
    // With rate "3.6725", a selling price of 36725 fils becomes 36725 × 10^scale / (3.6725 ×
    // 10^scale) = 10000 fils.
    return money::divideRounded(money::Wide(sellingPrice) * money::powerOfTen(money::kExchangeRateScale), units);
}

PriceListDraft::PriceListDraft(app::ClientContext &context, identity::Schedule schedule, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_schedule(std::move(schedule))
    , m_items(new ItemListLoader(context.service, this))
{
}

PriceListDraft::~PriceListDraft() = default;

void PriceListDraft::open(const QString &id)
{
    // The draft is reset before anything is fetched, so fill can append overrides without clearing
    // them. A new list starts as AED with a percentage adjustment.
    m_id = id;
    m_stored = {};
    m_fields = QJsonObject{{"currency", "AED"}, {"adjustmentType", "percentage"}};
    m_default = false;
    m_overrides.clear();
    Q_EMIT overridesChanged();
    // The catalogue is loaded for suggestions and addItem in both modes. Its callback only
    // redraws.
    m_items->load([this](bool) { Q_EMIT changed(); });
    // Only a stored list is loading. While loading, save refuses and the page disables its save
    // button.
    m_loading = editing();
    Q_EMIT changed();
    if (!editing())
        return;
    // The reply is tied to `this` as its context. On failure m_stored stays empty, and save later
    // refuses to overwrite the list.
    m_context.service.get(QStringLiteral("/api/price-lists/") + id, this, [this](const core::ServiceReply &reply) {
        m_loading = false;
        if (!reply.ok()) {
            core::notify().error(reply.errorText(QStringLiteral("Failed to load price list")));
            Q_EMIT changed();
            return;
        }
        fill(reply.data().toObject());
        Q_EMIT overridesChanged();
        Q_EMIT changed();
        Q_EMIT loaded();
    });
}

void PriceListDraft::fill(const QJsonObject &list)
{
    m_stored = list;
    // A field the list lacks becomes an empty string, so it blanks any default set by open.
    for (const auto *field : {"name", "description", "currency", "validFrom", "validTo"})
        m_fields.insert(QLatin1String(field), list.value(QLatin1String(field)).toString());
    if (m_fields.value(u"currency").toString().isEmpty())
        m_fields.insert(QStringLiteral("currency"), QStringLiteral("AED"));
    // Any type but "fixed", or none, counts as percentage. It is stored before the adjustment is
    // read, because percentage() chooses the scale from it.
    m_fields.insert(QStringLiteral("adjustmentType"), list.value(u"adjustmentType").toString() == u"fixed"
                                                          ? QStringLiteral("fixed")
                                                          : QStringLiteral("percentage"));
    const QJsonValue adjustment = list.value(u"adjustment");
    m_fields.insert(QStringLiteral("adjustment"), shortText(adjustment, percentage() ? kPercent : kFils));
    // Without a stored rate the field keeps whatever it held before, which after open is nothing.
    if (list.contains(u"exchangeRate"))
        m_fields.insert(QStringLiteral("exchangeRate"),
                        shortText(list.value(u"exchangeRate"), money::kExchangeRateScale));
    m_default = list.value(u"isDefault").toBool();
    for (const QJsonValue &entry : list.value(u"items").toArray()) {
        const QJsonObject line = entry.toObject();
        // Stored amounts become fils. An amount that is missing or does not parse gives 0.
        m_overrides.append({line.value(u"itemId").toString(), line.value(u"itemName").toString(),
                            line.value(u"itemCode").toString(), filsOf(line.value(u"basePrice")),
                            filsOf(line.value(u"price"))});
    }
}

QString PriceListDraft::baseCurrency() const
{
    return core::baseCurrency();
}

bool PriceListDraft::needsRate() const
{
    // Compares the list's currency with the organization's, so a list already in the base currency
    // never asks for a rate.
    return value(QStringLiteral("currency")) != baseCurrency();
}

void PriceListDraft::setValue(const QString &field, const QString &text)
{
    // Writing the same text again does nothing. That keeps an echo of unchanged text from marking
    // the form dirty.
    if (m_fields.value(field).toString() == text)
        return;
    m_fields.insert(field, text);
    Q_EMIT changed();
    Q_EMIT edited();
}

void PriceListDraft::setDefault(bool on)
{
    // Unlike setValue, this emits edited even when the flag does not change.
    m_default = on;
    Q_EMIT changed();
    Q_EMIT edited();
}

QString PriceListDraft::adjustmentSentence() const
{
    const QString text = value(QStringLiteral("adjustment"));
    const int scale = percentage() ? kPercent : kFils;
    const qint64 by = money::decimalOrZero(text, scale);
    if (by == 0)
        return {};
    // Only the size is printed. The direction is given by the arrow and by "above" or "below".
    QString amount = QString::fromStdString(money::decimalText(by < 0 ? -by : by, scale));
    // Trailing zeros after the point are dropped, then a bare point, so "10.50" shows as "10.5"
    // and "10.00" as "10".
    if (amount.contains(u'.')) {
        while (amount.endsWith(u'0'))
            amount.chop(1);
        if (amount.endsWith(u'.'))
            amount.chop(1);
    }
    amount += percentage() ? QStringLiteral("%") : u' ' + value(QStringLiteral("currency"));
    return (by > 0 ? QStringLiteral("↑") : QStringLiteral("↓")) +
           QStringLiteral(" Items in this list will be priced ") + amount +
           (by > 0 ? QStringLiteral(" above") : QStringLiteral(" below")) + QStringLiteral(" their base price.");
}

PriceOverride PriceListDraft::overrideOf(const QJsonObject &item) const
{
    // The rate is used only when the list is foreign. An empty rate keeps the selling price
    // unconverted. The adjustment in force now is applied once and stored; it is not recalculated
    // later.
    const qint64 base = basePriceIn(filsOf(item.value(u"selling_price")),
                                    needsRate() ? value(QStringLiteral("exchangeRate")) : QString());
    return {item.value(u"_id").toString(), item.value(u"name").toString(), item.value(u"item_code").toString(), base,
            adjustedPrice(base, percentage(), value(QStringLiteral("adjustment")))};
}

QList<PriceOverride> PriceListDraft::suggestions(const QString &search) const
{
    const QString text = search.trimmed().toLower();
    QList<PriceOverride> out;
    if (text.isEmpty())
        return out;
    // The rows' kept keys pass only items some field of which holds the text;
    // only those are read whole, to match on the name and the code alone.
    for (const ItemRow &row : m_items->rows()) {
        if (std::none_of(row.key.candidates.begin(), row.key.candidates.end(),
                         [&](const QString &candidate) { return candidate.contains(text); }))
            continue;
        // A row becomes a full record only after the cheap key check has passed.
        const QJsonObject item = row.record();
        if (!item.value(u"name").toString().contains(text, Qt::CaseInsensitive) &&
            !item.value(u"item_code").toString().contains(text, Qt::CaseInsensitive))
            continue;
        // Items already listed are still offered here; addItem ignores them.
        out.append(overrideOf(item));
        if (out.size() == kSuggestions)
            break;
    }
    return out;
}

void PriceListDraft::addItem(const QString &itemId)
{
    // An item that is already listed is left as it is, price included.
    for (const PriceOverride &existing : std::as_const(m_overrides)) {
        if (existing.itemId == itemId)
            return;
    }
    for (const ItemRow &row : m_items->rows()) {
        const QJsonObject item = row.record();
        // An id the catalogue does not hold adds nothing and emits no signal.
        if (item.value(u"_id").toString() != itemId)
            continue;
        m_overrides.append(overrideOf(item));
        Q_EMIT overridesChanged();
        Q_EMIT changed();
        Q_EMIT edited();
        return;
    }
}

void PriceListDraft::setOverridePrice(int index, const QString &text)
{
    if (index < 0 || index >= m_overrides.size())
        return;
    // Text that does not parse becomes 0, and a negative price is clamped to 0.
    m_overrides[index].price = std::max<qint64>(0, money::decimalOrZero(text, kFils));
    // Only edited is emitted. The table is not reset, so the editor being typed in stays open.
    Q_EMIT edited();
}

void PriceListDraft::removeOverride(int index)
{
    if (index < 0 || index >= m_overrides.size())
        return;
    m_overrides.removeAt(index);
    Q_EMIT overridesChanged();
    Q_EMIT changed();
    Q_EMIT edited();
}

QJsonObject PriceListDraft::body() const
{
    // The body starts from the list as loaded, so fields the form never shows go back unchanged.
    // The form's fields then overwrite their keys.
    QJsonObject body = m_stored;
    for (auto field = m_fields.begin(); field != m_fields.end(); ++field)
        body.insert(field.key(), field.value());
    const int scale = percentage() ? kPercent : kFils;
    // The adjustment is sent at its full scale, so "10" goes as the decimal text of 10 at four
    // places.
    body.insert(QStringLiteral("adjustment"),
                QString::fromStdString(
                    money::decimalText(money::decimalOrZero(value(QStringLiteral("adjustment")), scale), scale)));
    for (const auto *date : {"validFrom", "validTo"}) {
        // Empty dates are removed rather than sent as empty strings.
        if (body.value(QLatin1String(date)).toString().isEmpty())
            body.remove(QLatin1String(date));
    }
    // The service reads the rate exactly, and refuses a foreign list without one.
    if (needsRate())
        body.insert(QStringLiteral("exchangeRate"), value(QStringLiteral("exchangeRate")).trimmed());
    else
        body.remove(QStringLiteral("exchangeRate"));
    body.insert(QStringLiteral("isDefault"), m_default);
    if (!editing())
        body.insert(QStringLiteral("status"), QStringLiteral("active"));
    QJsonArray items;
    for (const PriceOverride &entry : std::as_const(m_overrides)) {
        items.append(QJsonObject{{"itemId", entry.itemId},
                                 {"itemName", entry.itemName},
                                 {"itemCode", entry.itemCode},
                                 {"basePrice", amountOf(entry.basePrice)},
                                 {"price", amountOf(entry.price)}});
    }
    body.insert(QStringLiteral("items"), items);
    return body;
}

void PriceListDraft::save()
{
    // A second click while a request is running, or before the stored list has arrived, is
    // ignored.
    if (m_saving || m_loading)
        return;
    // Editing with nothing loaded means the fetch failed. Sending body() then would replace the
    // stored list with the bare form.
    if (editing() && m_stored.isEmpty()) {
        core::notify().error(QStringLiteral("Failed to load price list"));
        return;
    }
    if (value(QStringLiteral("name")).trimmed().isEmpty()) {
        core::notify().error(QStringLiteral("Price list name is required"));
        return;
    }
    m_saving = true;
    Q_EMIT changed();
    auto done = [this](const core::ServiceReply &reply) {
        // The flag is cleared before any outcome, so a failed save can be tried again.
        m_saving = false;
        Q_EMIT changed();
        if (!reply.ok()) {
            core::notify().error(reply.errorText(editing() ? QStringLiteral("Failed to update price list")
                                                           : QStringLiteral("Failed to create price list")));
            return;
        }
        core::notify().success(editing() ? QStringLiteral("Price list updated")
                                         : QStringLiteral("Price list created!"));
        Q_EMIT saved();
        // The move to the list index waits kReturnDelayMs, leaving the success notice on screen
        // for that time.
        m_schedule(kReturnDelayMs, [this] { m_context.navigator.navigate(QStringLiteral("/Items/price-lists")); });
    };
    if (editing())
        m_context.service.put(QStringLiteral("/api/price-lists/") + m_id, body(), this, done);
    else
        m_context.service.post(QStringLiteral("/api/price-lists"), body(), this, done);
}

} // namespace tamarel::inventory
