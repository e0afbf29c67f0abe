/*
 * The trial balance screen. It gives StatementScreen its endpoint and texts, places a five-column
 * table in the content area, and on each answer sets the balance line and the table lines from
 * StatementRules.
 */
#include "reports/statements/TrialBalanceScreen.h"

#include "core/money/BaseCurrency.h"
#include "kit/table/DataTable.h"
#include "reports/statements/StatementTable.h"

#include <QJsonArray>
#include <QVBoxLayout>

namespace tamarel::reports {

// Columns from Debit (index 2) onward are figures. The `false` makes this a period statement
// rather than an as-of one.
TrialBalanceScreen::TrialBalanceScreen(app::ClientContext &context, QWidget *parent)
    : StatementScreen(context,
                      {QStringLiteral("/api/accounts/trial-balance"), false, QStringLiteral("trial-balance"),
                       QStringLiteral("Loading trial balance…")},
                      {QStringLiteral("Trial Balance"),
                       QStringLiteral("Debit and credit totals per account from journal entries"),
                       QStringLiteral("No journal entries found"),
                       QStringLiteral("No transactions in this period or accounts not seeded yet.")},
                      parent)
    , m_table(new StatementTable({QStringLiteral("Code"), QStringLiteral("Account Name"), QStringLiteral("Debit"),
                                  QStringLiteral("Credit"), QStringLiteral("Balance")},
                                 2, this))
{
    auto *table = new kit::DataTable(QStringLiteral("Trial Balance"), this);
    table->setModel(m_table);
    table->stretchColumn(1);
    content()->addWidget(table);
    // start() comes last, once the table exists, because refresh may call fill, which writes to
    // m_table.
    start();
}

bool TrialBalanceScreen::empty() const
{
    // Shows the empty state when `rows` is missing or empty, even if grand totals are present.
    // fill still runs in that case, so the balance line appears.
    return model()->data().value(u"rows").toArray().isEmpty();
}

void TrialBalanceScreen::fill()
{
    const BalanceLine line = trialBalanceLine(model()->data(), core::baseCurrency());
    showBalance(line.balanced, line.mark, line.text);
    m_table->setLines(trialBalanceLines(model()->data()));
}

} // namespace tamarel::reports
