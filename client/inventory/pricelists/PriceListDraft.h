#pragma once

#include "identity/account/Schedule.h"

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::inventory {

class ItemListLoader;

// One item's price in a list: its base (selling) price and the price the
// list asks, both in fils.
struct PriceOverride {
    QString itemId;
    QString itemName;
    QString itemCode;
    qint64 basePrice = 0;
    qint64 price = 0;
};

// The price list form, new or stored: the list's facts, its currency and
// rate, its global adjustment and the per-item overrides. An override starts
// at the base price (the selling price, converted at the list's rate) with
// the adjustment of the moment, to the fils; later changes of the adjustment
// leave it as it is. A stored list is saved whole, with what the form does
// not show kept as loaded.
class PriceListDraft : public QObject {
    Q_OBJECT
public:
    static constexpr int kReturnDelayMs = 1200;
    static const QStringList &currencies();
    // The base price with the adjustment, to the fils, never below zero.
    static qint64 adjustedPrice(qint64 basePrice, bool percentage, const QString &adjustment);
    // A selling price in fils as the list's currency: divided by `rate` (base
    // units per unit of the list's), to the fils; as it is without a rate.
    static qint64 basePriceIn(qint64 sellingPrice, const QString &rate);

    PriceListDraft(app::ClientContext &context, identity::Schedule schedule, QObject *parent = nullptr);
    ~PriceListDraft() override;

    // Empty for a new list; else the stored list is loaded.
    void open(const QString &id = {});
    bool editing() const { return !m_id.isEmpty(); }
    bool loading() const { return m_loading; }

    QString value(const QString &field) const { return m_fields.value(field).toString(); }
    void setValue(const QString &field, const QString &text);
    bool isDefault() const { return m_default; }
    void setDefault(bool on);
    bool percentage() const { return value(QStringLiteral("adjustmentType")) != u"fixed"; }
    // The organization's currency, and whether the list's differs and so needs a rate.
    QString baseCurrency() const;
    bool needsRate() const;
    // "↑ Items in this list will be priced 10% above their base price."; empty at 0.
    QString adjustmentSentence() const;

    // At most 8 catalogue items whose name or code contains the text (any
    // case), each as it would be added: its base price in the list's currency.
    QList<PriceOverride> suggestions(const QString &search) const;
    const QList<PriceOverride> &overrides() const { return m_overrides; }
    // Adds the catalogue item, once: an item already listed stays as it is.
    void addItem(const QString &itemId);
    void setOverridePrice(int index, const QString &text);
    void removeOverride(int index);

    bool saving() const { return m_saving; }
    void save();

Q_SIGNALS:
    void changed();
    // Overrides were added, removed or loaded (a price typed is only edited).
    void overridesChanged();
    // Any input: the form's guard turns dirty.
    void edited();
    void saved();
    // The stored list arrived: the form shows it.
    void loaded();

private:
    void fill(const QJsonObject &list);
    PriceOverride overrideOf(const QJsonObject &item) const;
    QJsonObject body() const;

    app::ClientContext &m_context;
    identity::Schedule m_schedule;
    ItemListLoader *m_items;
    QString m_id;
    QJsonObject m_stored;
    bool m_loading = false;
    QJsonObject m_fields;
    bool m_default = false;
    QList<PriceOverride> m_overrides;
    bool m_saving = false;
};

} // namespace tamarel::inventory
