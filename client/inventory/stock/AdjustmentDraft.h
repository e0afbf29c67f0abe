#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>

namespace tamarel::app {
struct ClientContext;
}

namespace tamarel::inventory {

class ItemListLoader;

// The "New Adjustment" dialog's record: add stock, remove it or move it
// between warehouses, for one item, with a reason. The service decides
// whether stock may go below zero; the preview only shows where it would go.
class AdjustmentDraft : public QObject {
    Q_OBJECT
public:
    static QStringList reasons();                     // "damaged", "expired", …, in the dialog's order
    static QString reasonText(const QString &reason); // "Damaged"

    explicit AdjustmentDraft(app::ClientContext &context, QObject *parent = nullptr);
    ~AdjustmentDraft() override;

    // Empties the form and loads the catalogue and the warehouses afresh.
    void start();

    const QList<QJsonObject> &warehouses() const { return m_warehouses; }
    // At most eight catalogue items whose name or code holds the text.
    QList<QJsonObject> suggestions(const QString &search) const;

    const QString &type() const { return m_type; }
    void setType(const QString &type);
    const QJsonObject &item() const { return m_item; }
    void chooseItem(const QString &id);
    void clearItem();
    // "ITM-001 · Current: 12 pcs".
    QString itemLine() const;
    const QString &warehouseId() const { return m_warehouseId; }
    void setWarehouseId(const QString &id);
    const QString &toWarehouseId() const { return m_toWarehouseId; }
    void setToWarehouseId(const QString &id);
    const QString &quantity() const { return m_quantity; }
    void setQuantity(const QString &text);
    // "12 → 7.00 pcs"; for a transfer the stock of the warehouse it leaves.
    // Empty until an item is chosen.
    QString preview() const;
    QString reason() const { return m_reason; }
    void setReason(const QString &reason);
    void setReference(const QString &text) { m_reference = text; }
    const QString &date() const { return m_date; }
    void setDate(const QString &isoDate) { m_date = isoDate; }
    void setNotes(const QString &text) { m_notes = text; }

    QString saveText() const; // "Add Stock", "Remove Stock", "Transfer Stock"
    bool saving() const { return m_saving; }
    void save();

Q_SIGNALS:
    void changed();
    void saved();

private:
    double heldBefore() const;

    app::ClientContext &m_context;
    ItemListLoader *m_items;
    QList<QJsonObject> m_warehouses;
    QString m_type = QStringLiteral("increase");
    QJsonObject m_item;
    QString m_warehouseId;
    QString m_toWarehouseId;
    QString m_quantity;
    QString m_reason = QStringLiteral("correction");
    QString m_reference;
    QString m_date;
    QString m_notes;
    bool m_saving = false;
};

} // namespace tamarel::inventory
