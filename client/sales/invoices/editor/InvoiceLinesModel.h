#pragma once

#include "common/money/DocumentLines.h"
#include "common/money/LineRule.h"

#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QString>

namespace tamarel::sales {

// A catalogue line of the invoice. Numbers keep the text as typed; the
// amounts are recomputed from it on every edit.
struct ProductLine {
    int rowId = 0;
    QString desc;
    QString stockId;
    QString qty = QStringLiteral("1");
    QString unitPrice;
    QString discount = QStringLiteral("0");
    money::DiscountKind discountKind = money::DiscountKind::Fixed;
    QString taxRate = QStringLiteral("5");
    bool fromStock = false;
    money::LineAmounts amounts;
};

// Shipping, handling and other charges: no discount, no catalogue item.
struct ChargeLine {
    int rowId = 0;
    QString desc;
    QString qty = QStringLiteral("1");
    QString unitPrice;
    QString taxRate = QStringLiteral("5");
    money::LineAmounts amounts;
};

// DiscountType takes "fixed" or "percentage"; a discount typed with a trailing
// "%" ("10%") is a percentage of 10.
enum class LineField { Desc, Qty, UnitPrice, Discount, DiscountType, TaxRate };

// The invoice's product and charge lines with their live totals.
class InvoiceLinesModel : public QObject {
    Q_OBJECT
public:
    explicit InvoiceLinesModel(QObject *parent = nullptr);

    const QList<ProductLine> &products() const { return m_products; }
    const QList<ChargeLine> &charges() const { return m_charges; }
    const money::DocumentTotals &totals() const { return m_totals; }
    // The same figures in whole fils, per line and per VAT treatment and rate.
    const money::DocumentFigures &figures() const { return m_figures; }
    bool isEmpty() const { return m_products.isEmpty() && m_charges.isEmpty(); }

    void addProduct();
    void addProduct(ProductLine line);
    void addCharge(const QString &desc = {}, const QString &unitPrice = {},
                   const QString &taxRate = QStringLiteral("5"));
    void removeProduct(int index);
    void removeCharge(int index);
    void clear();

    // Typing into a field. Typing a description drops the catalogue link.
    void setProductField(int index, LineField field, const QString &text);
    void setChargeField(int index, LineField field, const QString &text);
    // A catalogue item chosen for a line: `_id`, `name`, and its price already in
    // the document's currency (empty: the typed price stays).
    void pickItem(int index, const QJsonObject &item, const QString &unitPrice);

    // Stored lines back into the editor: `_type` "expense" is a charge, the rest are products.
    void restore(const QJsonArray &lineItems);
    // Products then charges, as sent.
    QJsonArray lineItems() const;

    // Product lines with a description and a unit price above 0.
    bool hasPricedProduct() const;

    // "199.50", or "—" for zero or less.
    static QString cellAmount(double amount);

Q_SIGNALS:
    // Lines were added, removed or replaced.
    void linesChanged();
    // Any amount changed.
    void totalsChanged();

private:
    // Totals again and the views told, after lines were added or removed.
    void linesEdited();
    static void compute(ProductLine &line);
    static void compute(ChargeLine &line);
    void retotal();

    QList<ProductLine> m_products;
    QList<ChargeLine> m_charges;
    money::DocumentTotals m_totals;
    money::DocumentFigures m_figures;
    int m_nextRowId = 1;
};

// The rate of a number field, limited to 0..100.
double clampedRate(const QString &text);

} // namespace tamarel::sales
