/*
 * The cash flow screen. It gives StatementScreen the request path and texts, shows one headerless
 * two-column table followed by a muted note on how the figures are derived, and fills that table
 * from the report data in the base currency.
 */
#include "reports/statements/CashFlowScreen.h"

#include "core/money/BaseCurrency.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "reports/statements/StatementTable.h"

#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace tamarel::reports {

CashFlowScreen::CashFlowScreen(app::ClientContext &context, QWidget *parent)
    : StatementScreen(context,
                      {QStringLiteral("/api/reports/cash-flow"), false, QStringLiteral("cash-flow"),
                       QStringLiteral("Loading cash flow…")},
                      {QStringLiteral("Cash Flow"),
                       QStringLiteral("Cash movement through bank & cash accounts over a period"),
                       QStringLiteral("No data"),
                       QStringLiteral("No journal entries in this period or no bank/cash accounts configured.")},
                      parent)
    , m_lines(new StatementTable({QString(), QString()}, 1, this))
{
    auto *table = new kit::DataTable(QStringLiteral("Cash Flow"), this);
    table->setModel(m_lines);
    table->stretchColumn(0);
    table->horizontalHeader()->hide();
    content()->addWidget(table);
    auto *note = kit::makeLabel(
        QStringLiteral("Approximate (direct method): cash movement is taken from journal entries touching bank/cash "
                       "accounts and categorised by the counterpart account. Mark cash/bank accounts in Chart of "
                       "Accounts for accuracy."),
        QStringLiteral("muted"), this);
    note->setWordWrap(true);
    content()->addWidget(note);
    // Called last, once the table and note are in place.
    start();
}

void CashFlowScreen::fill()
{
    // cashFlowLines builds every row, and each fill replaces the whole table.
    m_lines->setLines(cashFlowLines(model()->data(), core::baseCurrency()));
}

} // namespace tamarel::reports
