// The invoice editor with 500 lines: what one keystroke in a line's quantity
// recomputes (the line, the totals, the VAT breakdown and every line total shown).
#include "kit/document/TaxBreakdown.h"
#include "sales/invoices/editor/InvoiceLinesModel.h"

#include <benchmark/benchmark.h>

using namespace tamarel;

namespace {

// Each iteration changes the quantity of one of 500 product lines, then reads back the cell text
// of every line total and the tax breakdown built from the model's figures. Their lengths are
// summed so the work cannot be dropped.
void keystrokeOverFiveHundredLines(benchmark::State &state)
{
    sales::InvoiceLinesModel lines;
    for (int i = 0; i < 500; ++i) {
        sales::ProductLine line;
        line.desc = QStringLiteral("Item %1").arg(i);
        line.qty = QString::number(1 + i % 9);
        line.unitPrice = QString::number(12.5 + i * 3.75, 'f', 2);
        line.discount = QString::number(i % 4 * 5);
        // Odd lines get a percentage discount and even lines a fixed one. i % 4 * 5 cycles the
        // discount through 0, 5, 10 and 15.
        line.discountKind = i % 2 ? money::DiscountKind::Percentage : money::DiscountKind::Fixed;
        // Lines where i % 3 is 0 (0, 3, 6 …) carry a zero rate and all others carry 5, so the
        // breakdown has two rates.
        line.taxRate = i % 3 ? QStringLiteral("5") : QStringLiteral("0");
        lines.addProduct(line);
    }
    lines.addCharge(QStringLiteral("Freight"), QStringLiteral("120"));
    int keystroke = 0;
    for (auto _ : state) {
        // The post-increment walks the lines in turn, 0 to 499, then wraps around.
        const int index = keystroke++ % 500;
        lines.setProductField(index, sales::LineField::Qty, QString::number(1 + keystroke % 50));
        qsizetype shown = 0;
        for (const sales::ProductLine &line : lines.products())
            shown += sales::InvoiceLinesModel::cellAmount(line.amounts.total).size();
        shown += kit::taxBreakdown(lines.figures(), QStringLiteral("AED"), true).size();
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(keystrokeOverFiveHundredLines)->Unit(benchmark::kMicrosecond);

} // namespace
