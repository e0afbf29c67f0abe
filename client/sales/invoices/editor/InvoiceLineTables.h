#pragma once

#include "kit/document/LineGrid.h"
#include "sales/invoices/editor/InvoiceLinesModel.h"

namespace tamarel::sales {

// The invoice's product lines as the grid sees them: `desc`, `qty`,
// `unitPrice`, `discount`, `discountType`, `taxRate` and the line `total`.
class ProductLineTable : public kit::LineTable {
public:
    explicit ProductLineTable(InvoiceLinesModel &lines)
        : m_lines(lines)
    {
    }
    static QList<kit::LineColumn> columns(const QString &currency);

    int lineCount() const override { return int(m_lines.products().size()); }
    QString cell(int row, const QString &key) const override;
    void setCell(int row, const QString &key, const QString &text) override;
    QString note(int row) const override;
    void addLine() override { m_lines.addProduct(); }
    void removeLine(int row) override { m_lines.removeProduct(row); }

private:
    InvoiceLinesModel &m_lines;
};

// The charge lines ("Expense Items"): no catalogue item, no discount.
class ChargeLineTable : public kit::LineTable {
public:
    explicit ChargeLineTable(InvoiceLinesModel &lines)
        : m_lines(lines)
    {
    }
    static QList<kit::LineColumn> columns();

    int lineCount() const override { return int(m_lines.charges().size()); }
    QString cell(int row, const QString &key) const override;
    void setCell(int row, const QString &key, const QString &text) override;
    void addLine() override { m_lines.addCharge(); }
    void removeLine(int row) override { m_lines.removeCharge(row); }

private:
    InvoiceLinesModel &m_lines;
};

// The discount kinds as the grid offers them: the document's currency or "%".
QList<core::SelectOption> discountChoices(const QString &currency);

} // namespace tamarel::sales
