/*
 * Adapts the invoice lines model to the kit's line grid by column key. columns() describes the
 * grid, cell() reads a line's value as text, and setCell() maps the key to a LineField and writes
 * through the model. Keys without a field, such as "total", are shown but never written.
 */
#include "sales/invoices/editor/InvoiceLineTables.h"

#include "common/money/DocumentLines.h"

#include <optional>

namespace tamarel::sales {

namespace {

using Kind = kit::LineColumn::Kind;

// Linear search over six keys; an unknown key gives nullopt, which the setCell methods ignore.
std::optional<LineField> fieldOf(const QString &key)
{
    static const QList<std::pair<QString, LineField>> fields{{"desc", LineField::Desc},
                                                             {"qty", LineField::Qty},
                                                             {"unitPrice", LineField::UnitPrice},
                                                             {"discount", LineField::Discount},
                                                             {"discountType", LineField::DiscountType},
                                                             {"taxRate", LineField::TaxRate}};
    for (const auto &[name, field] : fields) {
        if (name == key)
            return field;
    }
    return std::nullopt;
}

} // namespace

QList<core::SelectOption> discountChoices(const QString &currency)
{
    // The "fixed" choice is labelled with the currency code, e.g. "USD", beside "%" for
    // percentage.
    return {{QStringLiteral("fixed"), currency}, {QStringLiteral("percentage"), QStringLiteral("%")}};
}

QList<kit::LineColumn> ProductLineTable::columns(const QString &currency)
{
    return {
        {"desc", "Description", Kind::Text, 5, "Search a product or type…"},
        {"qty", "Qty", Kind::Number, 1},
        {"unitPrice", "Unit Price", Kind::Number, 2, "0.00"},
        {"discount", "Discount", Kind::Number, 1, {}, false, true},
        {"discountType", "Type", Kind::Choice, 1, {}, false, false, discountChoices(currency)},
        {"taxRate", "Tax %", Kind::Number, 1},
        {"total", "Line Total", Kind::Amount, 2},
    };
}

// The row must index an existing product line.
QString ProductLineTable::cell(int row, const QString &key) const
{
    const ProductLine &line = m_lines.products().at(row);
    if (key == u"desc")
        return line.desc;
    if (key == u"qty")
        return line.qty;
    if (key == u"unitPrice")
        return line.unitPrice;
    if (key == u"discount")
        return line.discount;
    if (key == u"discountType")
        return money::discountKindText(line.discountKind);
    if (key == u"taxRate")
        return line.taxRate;
    // The total is read from the line's computed amounts, not from typed text.
    if (key == u"total")
        return InvoiceLinesModel::cellAmount(line.amounts.total);
    return {};
}

void ProductLineTable::setCell(int row, const QString &key, const QString &text)
{
    if (const auto field = fieldOf(key))
        m_lines.setProductField(row, *field, text);
}

QString ProductLineTable::note(int row) const
{
    // Marks lines whose item came from inventory.
    return m_lines.products().at(row).fromStock ? QStringLiteral("↗ inventory") : QString();
}

QList<kit::LineColumn> ChargeLineTable::columns()
{
    // Charge lines have no discount columns, so discount fields are never set through this table.
    return {
        {"desc", "Description", Kind::Text, 5, "e.g. Shipping charges"},
        {"qty", "Qty", Kind::Number, 1},
        // An adjustment may be negative.
        {"unitPrice", "Unit Price", Kind::Number, 2, "0.00", true},
        {"taxRate", "Tax %", Kind::Number, 1},
        {"total", "Line Total", Kind::Amount, 2},
    };
}

QString ChargeLineTable::cell(int row, const QString &key) const
{
    const ChargeLine &line = m_lines.charges().at(row);
    if (key == u"desc")
        return line.desc;
    if (key == u"qty")
        return line.qty;
    if (key == u"unitPrice")
        return line.unitPrice;
    if (key == u"taxRate")
        return line.taxRate;
    if (key == u"total")
        return InvoiceLinesModel::cellAmount(line.amounts.total);
    return {};
}

void ChargeLineTable::setCell(int row, const QString &key, const QString &text)
{
    if (const auto field = fieldOf(key))
        m_lines.setChargeField(row, *field, text);
}

} // namespace tamarel::sales
