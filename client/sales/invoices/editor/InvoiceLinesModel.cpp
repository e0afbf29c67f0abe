/*
 * Keeps the invoice's product and charge lines as typed text and reprices them after each edit.
 * Each change updates one list or field, then `compute` refreshes that line's own amounts and
 * `retotal` prices the whole document again from every line's input, rather than summing the
 * stored per-line amounts. Adding, removing, clearing, restoring and picking an item also emit
 * `linesChanged`; field edits emit only `totalsChanged`, which `retotal` emits every time. Row ids
 * come from a counter that neither `clear` nor `restore` resets, so ids stay distinct for the
 * model's whole life. `lineItems` writes keys that `restore` reads back, so a sent array
 * round-trips.
 */
#include "sales/invoices/editor/InvoiceLinesModel.h"

#include "common/money/Decimal.h"
#include "common/money/LineRule.h"
#include "common/money/Roundings.h"

#include <QJsonObject>
#include <algorithm>

namespace tamarel::sales {
namespace {

// A typed number at `scale`, as the service reads it; the preview counts what it cannot read as 0.
std::int64_t exact(const QString &text, int scale)
{
    // Anything below zero, such as a typed "-3", is raised to 0, so a negative quantity or price
    // never reaches the line rule.
    return std::max<std::int64_t>(0, money::decimalOrZero(QStringView(text), scale));
}

// Tax rates are read at the percent scale and held between 0 and 1'000'000 in that scale, so an
// out-of-range rate cannot push the preview past the bound.
std::int64_t exactRate(const QString &text)
{
    return std::clamp<std::int64_t>(money::decimalOrZero(QStringView(text), money::kPercentScale), 0, 1'000'000);
}

// Builds the line rule's input from the typed strings; a charge line calls it with an empty
// discount and the fixed kind.
money::LineInput inputOf(const QString &qty, const QString &unitPrice, const QString &discount,
                         money::DiscountKind kind, const QString &taxRate)
{
    money::LineInput input;
    input.quantity = exact(qty, money::kQuantityScale);
    input.unitPrice = exact(unitPrice, money::kPriceScale);
    input.discountKind = kind;
    // The scale follows the kind: a percentage discount is read like a rate, a fixed one like a
    // price, so "10" means ten percent or ten currency units.
    input.discount =
        exact(discount, kind == money::DiscountKind::Percentage ? money::kPercentScale : money::kPriceScale);
    input.taxRate = exactRate(taxRate);
    // An empty treatment text is passed, so the treatment is set from the rate alone by
    // `readTaxTreatment`.
    money::readTaxTreatment(QStringView(), input.taxRate, input.treatment);
    return input;
}

// The rule works in whole fils; the editor shows the four figures converted back through
// `fromFils`.
money::LineAmounts amountsOf(const money::LineFigures &figures)
{
    return {money::fromFils(figures.gross), money::fromFils(figures.discount), money::fromFils(figures.tax),
            money::fromFils(figures.total)};
}

// Numbers go out as typed; an empty field goes out empty, as the service reads it as 0.
QJsonValue asEntered(const QString &text)
{
    return text;
}

// Stored lines may hold numbers as strings or as JSON numbers; a number such as 2.5 becomes "2.5"
// with up to 15 significant digits, and any other type yields `fallback`.
QString textOf(const QJsonValue &value, const QString &fallback = {})
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return fallback;
}

// Out-of-range indexes are ignored and reported as false so the caller does not emit a change.
template <class Line> bool removeLine(QList<Line> &lines, int index)
{
    if (index < 0 || index >= lines.size())
        return false;
    lines.removeAt(index);
    return true;
}

// The typed text behind a number field of a line; charges have no discount.
template <class Line> QString *numberField(Line &line, LineField field)
{
    switch (field) {
    case LineField::Qty:
        return &line.qty;
    case LineField::UnitPrice:
        return &line.unitPrice;
    case LineField::TaxRate:
        return &line.taxRate;
    case LineField::Discount:
        // Only types with a `discount` member compile this branch, so a charge asked for its
        // discount gets null.
        if constexpr (requires { line.discount; })
            return &line.discount;
        return nullptr;
    case LineField::Desc:
    case LineField::DiscountType:
        break;
    }
    return nullptr;
}

} // namespace

// For example "150" gives 100 and "-3" gives 0; unreadable text is read as 0.
double clampedRate(const QString &text)
{
    return std::clamp(money::numberOrZero(text), 0.0, 100.0);
}

InvoiceLinesModel::InvoiceLinesModel(QObject *parent)
    : QObject(parent)
{
}

void InvoiceLinesModel::addProduct()
{
    addProduct(ProductLine{});
}

void InvoiceLinesModel::addProduct(ProductLine line)
{
    // The id is assigned here whatever the passed line carried, so callers cannot reuse an id.
    line.rowId = m_nextRowId++;
    compute(line);
    m_products.append(std::move(line));
    linesEdited();
}

void InvoiceLinesModel::addCharge(const QString &desc, const QString &unitPrice, const QString &taxRate)
{
    ChargeLine line;
    line.rowId = m_nextRowId++;
    line.desc = desc;
    line.unitPrice = unitPrice;
    line.taxRate = taxRate;
    compute(line);
    m_charges.append(std::move(line));
    linesEdited();
}

void InvoiceLinesModel::removeProduct(int index)
{
    if (removeLine(m_products, index))
        linesEdited();
}

void InvoiceLinesModel::removeCharge(int index)
{
    if (removeLine(m_charges, index))
        linesEdited();
}

void InvoiceLinesModel::linesEdited()
{
    retotal();
    Q_EMIT linesChanged();
}

void InvoiceLinesModel::clear()
{
    m_products.clear();
    m_charges.clear();
    linesEdited();
}

void InvoiceLinesModel::setProductField(int index, LineField field, const QString &text)
{
    if (index < 0 || index >= m_products.size())
        return;
    ProductLine &line = m_products[index];
    // A typed description is no longer the catalogue item, so the stock link and flag are dropped;
    // amounts do not depend on the description, so nothing is repriced.
    if (field == LineField::Desc) {
        line.desc = text;
        line.stockId.clear();
        line.fromStock = false;
        return;
    }
    if (field == LineField::DiscountType) {
        line.discountKind = money::discountKindOf(text, line.discountKind);
    } else if (field == LineField::Discount && text.trimmed().endsWith(u'%')) {
        line.discountKind = money::DiscountKind::Percentage;
        line.discount = text.trimmed().chopped(1).trimmed();
    } else {
        *numberField(line, field) = text;
    }
    compute(line);
    retotal();
}

void InvoiceLinesModel::setChargeField(int index, LineField field, const QString &text)
{
    if (index < 0 || index >= m_charges.size())
        return;
    ChargeLine &line = m_charges[index];
    if (field == LineField::Desc) {
        line.desc = text;
        return;
    }
    QString *number = numberField(line, field);
    // Discount and discount type have no field on a charge, so such edits are dropped without
    // repricing.
    if (!number)
        return;
    *number = text;
    compute(line);
    retotal();
}

void InvoiceLinesModel::pickItem(int index, const QJsonObject &item, const QString &unitPrice)
{
    if (index < 0 || index >= m_products.size())
        return;
    ProductLine &line = m_products[index];
    line.desc = item.value(u"name").toString();
    // The catalogue id is taken from `_id`, and from `id` when `_id` is absent or neither string
    // nor number.
    line.stockId = textOf(item.value(u"_id"), item.value(u"id").toString());
    if (!unitPrice.isEmpty())
        line.unitPrice = unitPrice;
    line.fromStock = true;
    compute(line);
    retotal();
    // Unlike a field edit, picking an item also announces a line change, since description and
    // stock link changed along with the amounts.
    Q_EMIT linesChanged();
}

void InvoiceLinesModel::restore(const QJsonArray &lineItems)
{
    m_products.clear();
    m_charges.clear();
    for (const QJsonValue &value : lineItems) {
        const QJsonObject stored = value.toObject();
        // Older and newer key names are both read: `description` before `desc`, `quantity` before
        // `qty` (default "1"), `unitPrice` before `rate`, and a missing tax rate becomes "5".
        const QString desc = textOf(stored.value(u"description"), textOf(stored.value(u"desc")));
        const QString rate = textOf(stored.value(u"taxRate"), QStringLiteral("5"));
        const QString qty = textOf(stored.value(u"quantity"), textOf(stored.value(u"qty"), QStringLiteral("1")));
        const QString price = textOf(stored.value(u"unitPrice"), textOf(stored.value(u"rate")));
        if (stored.value(u"_type").toString() == u"expense") {
            ChargeLine line;
            line.rowId = m_nextRowId++;
            line.desc = desc;
            line.qty = qty;
            line.unitPrice = price;
            line.taxRate = rate;
            compute(line);
            m_charges.append(line);
            continue;
        }
        ProductLine line;
        line.rowId = m_nextRowId++;
        line.desc = desc;
        line.stockId = textOf(stored.value(u"stockId"));
        line.qty = qty;
        line.unitPrice = price;
        line.discount = textOf(stored.value(u"discount"), QStringLiteral("0"));
        line.discountKind = money::discountKindOf(stored.value(u"discountType").toString(), money::DiscountKind::Fixed);
        line.taxRate = rate;
        // A line counts as from stock when flagged `_stock` or when it carries any stock id.
        line.fromStock = stored.value(u"_stock").toBool() || !line.stockId.isEmpty();
        compute(line);
        m_products.append(line);
    }
    // Each line was already computed above; retotal and one `linesChanged` follow once the whole
    // array is read.
    retotal();
    Q_EMIT linesChanged();
}

QJsonArray InvoiceLinesModel::lineItems() const
{
    QJsonArray out;
    for (const ProductLine &line : m_products) {
        // Numbers go out as typed, except the tax rate, which is sent as the clamped 0..100 value.
        out.append(QJsonObject{{"desc", line.desc},
                               {"stockId", line.stockId},
                               {"qty", asEntered(line.qty)},
                               {"unitPrice", asEntered(line.unitPrice)},
                               {"discount", asEntered(line.discount)},
                               {"discountType", money::discountKindText(line.discountKind)},
                               {"taxRate", clampedRate(line.taxRate)},
                               {"_stock", line.fromStock},
                               {"subtotal", line.amounts.subtotal},
                               {"discAmt", line.amounts.discAmt},
                               {"taxAmt", line.amounts.taxAmt},
                               {"total", line.amounts.total}});
    }
    for (const ChargeLine &line : m_charges) {
        out.append(QJsonObject{{"desc", line.desc},
                               {"qty", asEntered(line.qty)},
                               {"unitPrice", asEntered(line.unitPrice)},
                               {"taxRate", clampedRate(line.taxRate)},
                               {"_type", "expense"},
                               {"subtotal", line.amounts.subtotal},
                               {"discAmt", 0},
                               {"taxAmt", line.amounts.taxAmt},
                               {"total", line.amounts.total}});
    }
    return out;
}

bool InvoiceLinesModel::hasPricedProduct() const
{
    return std::any_of(m_products.cbegin(), m_products.cend(), [](const ProductLine &line) {
        // The price is read as a plain number here, not through the exact decimal path.
        return !line.desc.trimmed().isEmpty() && money::numberOrZero(line.unitPrice) > 0;
    });
}

QString InvoiceLinesModel::cellAmount(double amount)
{
    // Zero and negative amounts both show as "—"; e.g. 199.5 shows as "199.50".
    return amount > 0 ? money::twoDecimalText(amount) : QStringLiteral("—");
}

void InvoiceLinesModel::compute(ProductLine &line)
{
    line.amounts =
        amountsOf(money::priceLine(inputOf(line.qty, line.unitPrice, line.discount, line.discountKind, line.taxRate)));
}

void InvoiceLinesModel::compute(ChargeLine &line)
{
    line.amounts = amountsOf(
        money::priceLine(inputOf(line.qty, line.unitPrice, QString(), money::DiscountKind::Fixed, line.taxRate)));
}

// Rebuilds every input rather than reusing line amounts, so the document figures follow the
// document rule even where they differ from the sum of the per-line previews.
void InvoiceLinesModel::retotal()
{
    // The service's rule: every figure a sum of rounded line figures.
    std::vector<money::LineInput> inputs;
    inputs.reserve(static_cast<std::size_t>(m_products.size() + m_charges.size()));
    for (const ProductLine &line : m_products)
        inputs.push_back(inputOf(line.qty, line.unitPrice, line.discount, line.discountKind, line.taxRate));
    for (const ChargeLine &line : m_charges)
        inputs.push_back(inputOf(line.qty, line.unitPrice, QString(), money::DiscountKind::Fixed, line.taxRate));
    m_figures = money::priceDocument(inputs);
    m_totals = {money::fromFils(m_figures.gross), money::fromFils(m_figures.discount), money::fromFils(m_figures.tax),
                money::fromFils(m_figures.total)};
    Q_EMIT totalsChanged();
}

} // namespace tamarel::sales
