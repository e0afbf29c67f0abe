/*
 * The profit and loss screen. It gives StatementScreen the request path and texts, then shows an
 * income table, an expense table and a result card with a label and an amount. fill() reads the
 * report JSON, gives each table its section rows, writes the net result in the base currency and
 * colours both result labels red or green.
 */
#include "reports/statements/ProfitLossScreen.h"

#include "core/money/BaseCurrency.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "reports/statements/StatementTable.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace tamarel::reports {

ProfitLossScreen::ProfitLossScreen(app::ClientContext &context, QWidget *parent)
    : StatementScreen(
          context,
          {QStringLiteral("/api/reports/profit-loss"), false, QStringLiteral("profit-loss"),
           QStringLiteral("Loading profit & loss…")},
          {QStringLiteral("Profit & Loss"), QStringLiteral("Income statement — revenue less expenses over a period"),
           QStringLiteral("No data"), QStringLiteral("No journal entries in this period or accounts not seeded yet.")},
          parent)
{
    const QStringList heads{QStringLiteral("Code"), QStringLiteral("Account"), QStringLiteral("Amount")};
    // Both tables share the Code, Account and Amount headings.
    m_income = new StatementTable(heads, 2, this);
    m_expense = new StatementTable(heads, 2, this);
    for (auto [model, name] :
         {std::pair{m_income, QStringLiteral("Income")}, std::pair{m_expense, QStringLiteral("Expenses")}}) {
        auto *table = new kit::DataTable(name, this);
        table->setModel(model);
        // Column 1, Account, takes the spare width.
        table->stretchColumn(1);
        content()->addWidget(table);
    }
    auto *result = new QFrame(this);
    result->setProperty("role", QStringLiteral("figureCard"));
    auto *row = new QHBoxLayout(result);
    row->setContentsMargins(18, 14, 18, 14);
    m_resultLabel = kit::makeLabel({}, QStringLiteral("toneText"), result);
    m_resultAmount = kit::makeLabel({}, QStringLiteral("toneText"), result);
    for (QLabel *label : {m_resultLabel, m_resultAmount}) {
        QFont font = label->font();
        font.setBold(true);
        // The result text is 1.2 times the normal size: 10pt becomes 12pt.
        font.setPointSizeF(font.pointSizeF() * 1.2);
        label->setFont(font);
    }
    row->addWidget(m_resultLabel);
    // The stretch pushes the amount to the right edge.
    row->addStretch();
    row->addWidget(m_resultAmount);
    content()->addWidget(result);
    start();
}

void ProfitLossScreen::fill()
{
    const QJsonObject &figures = model()->data();
    m_income->setLines(
        profitLossSection(figures.value(u"income").toObject(), QStringLiteral("Income"), QStringLiteral("green")));
    m_expense->setLines(
        profitLossSection(figures.value(u"expense").toObject(), QStringLiteral("Expenses"), QStringLiteral("red")));
    // netResult gives the label text and the formatted amount.
    const auto [label, amount] = netResult(figures, core::baseCurrency());
    m_resultLabel->setText(label);
    m_resultAmount->setText(amount);
    // The tone depends on the label text: only "Net Loss" is red, and any other label is green.
    const QString tone = label == u"Net Loss" ? QStringLiteral("red") : QStringLiteral("green");
    for (QLabel *text : {m_resultLabel, m_resultAmount}) {
        text->setProperty("tone", tone);
        // Style sheets do not re-read a changed dynamic property by themselves, so each label is
        // unpolished and polished again to pick up the new tone.
        text->style()->unpolish(text);
        text->style()->polish(text);
    }
}

} // namespace tamarel::reports
