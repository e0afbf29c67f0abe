/*
 * Shows totals rows in a Card: each row has a wrapping label stretched on the left and a
 * right-aligned amount.
 */
#include "kit/document/TotalsPanel.h"

#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tamarel::kit {

TotalsPanel::TotalsPanel(const QString &title, QWidget *parent)
    : Card(title, {}, parent)
    , m_rows(new QVBoxLayout)
{
    m_rows->setSpacing(8);
    body()->addLayout(m_rows);
}

void TotalsPanel::setRows(const QList<TotalsRow> &rows)
{
    // Old rows are cleared first, so each call replaces the whole list.
    clearLayout(m_rows);
    for (const TotalsRow &row : rows) {
        auto *line = new QHBoxLayout;
        // Emphasised rows give both the label and the amount the total roles; other rows get a
        // muted label and no role on the amount.
        auto *label = makeLabel(row.label, row.emphasis ? QStringLiteral("totalLabel") : QStringLiteral("muted"), this);
        label->setWordWrap(true);
        line->addWidget(label, 1);
        auto *amount = makeLabel(row.amount, row.emphasis ? QStringLiteral("totalValue") : QString(), this);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(amount);
        m_rows->addLayout(line);
    }
}

} // namespace tamarel::kit
