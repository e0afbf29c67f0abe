/*
 * The balance sheet screen. It passes StatementScreen the request path, its texts and flags, then
 * builds five two-column tables: assets and their total in one column; liabilities, equity and
 * their total in the other. fill() reads the report JSON from the base's model, shows whether the
 * sheet balances and gives each table its rows. resizeEvent stacks the two columns on narrow
 * screens.
 */
#include "reports/statements/BalanceSheetScreen.h"

#include "core/money/BaseCurrency.h"
#include "core/money/MoneyText.h"
#include "kit/table/DataTable.h"
#include "reports/statements/StatementTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

namespace tamarel::reports {

namespace {

// From this width liabilities and equity stand beside the assets.
constexpr int kSideBySide = 900;

} // namespace

BalanceSheetScreen::BalanceSheetScreen(app::ClientContext &context, QWidget *parent)
    : StatementScreen(context,
                      {QStringLiteral("/api/reports/balance-sheet"), true, QStringLiteral("balance-sheet"),
                       QStringLiteral("Loading balance sheet…")},
                      {QStringLiteral("Balance Sheet"), QStringLiteral("Assets, liabilities & equity as of a date"),
                       QStringLiteral("No data"),
                       QStringLiteral("No journal entries up to this date or accounts not seeded yet.")},
                      parent)
{
    const QStringList heads{QStringLiteral("Account"), QStringLiteral("Balance")};
    // Each table is named, given Account and Balance headings, has its first column stretched, and
    // is added to the given column.
    auto make = [&](const QString &name, QVBoxLayout *column, bool header) {
        auto *model = new StatementTable(heads, 1, this);
        auto *table = new kit::DataTable(name, this);
        table->setModel(model);
        table->stretchColumn(0);
        // The two total tables hide their heading row.
        table->horizontalHeader()->setVisible(header);
        column->addWidget(table);
        return model;
    };
    m_columns = new QHBoxLayout;
    m_columns->setSpacing(14);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    for (QVBoxLayout *column : {left, right}) {
        column->setSpacing(10);
        // Both columns have stretch factor 1, so they share the width equally.
        m_columns->addLayout(column, 1);
    }
    m_assets = make(QStringLiteral("Assets"), left, true);
    m_assetsTotal = make(QStringLiteral("TOTAL ASSETS"), left, false);
    // The stretches keep the tables at the top of each column.
    left->addStretch();
    m_liabilities = make(QStringLiteral("Liabilities"), right, true);
    m_equity = make(QStringLiteral("Equity"), right, true);
    m_claimsTotal = make(QStringLiteral("TOTAL LIAB. + EQUITY"), right, false);
    right->addStretch();
    content()->addLayout(m_columns);
    // Called last, once every table member is set.
    start();
}

void BalanceSheetScreen::resizeEvent(QResizeEvent *event)
{
    StatementScreen::resizeEvent(event);
    // Narrower than kSideBySide the columns stack: at 899px they stack, at 900px they sit side by
    // side.
    m_columns->setDirection(width() < kSideBySide ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void BalanceSheetScreen::fill()
{
    const QJsonObject &figures = model()->data();
    // The balance line is worked out in the base currency and gives the flag, mark and text for
    // showBalance.
    const BalanceLine line = balanceSheetLine(figures, core::baseCurrency());
    showBalance(line.balanced, line.mark, line.text);
    m_assets->setLines(
        balanceSheetSection(figures.value(u"assets").toObject(), QStringLiteral("Assets"), QStringLiteral("blue")));
    m_liabilities->setLines(balanceSheetSection(figures.value(u"liabilities").toObject(), QStringLiteral("Liabilities"),
                                                QStringLiteral("red")));
    m_equity->setLines(
        balanceSheetSection(figures.value(u"equity").toObject(), QStringLiteral("Equity"), QStringLiteral("green")));
    m_assetsTotal->setLines(
        {{{QStringLiteral("TOTAL ASSETS"), core::formatAmount(figures.value(u"totalAssets").toDouble())}, {}, true}});
    m_claimsTotal->setLines(
        {{{QStringLiteral("TOTAL LIAB. + EQUITY"), core::formatAmount(figures.value(u"totalLiabEquity").toDouble())},
          {},
          true}});
}

} // namespace tamarel::reports
