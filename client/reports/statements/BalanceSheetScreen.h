/*
 * The balance sheet screen keeps its column layout and five statement tables as members, for use
 * by fill() and resizeEvent.
 */
#pragma once

#include "reports/statements/StatementScreen.h"

class QBoxLayout;

namespace tamarel::reports {

class StatementTable;

// "/Reports/balance-sheet": assets beside liabilities and equity as of a date.
class BalanceSheetScreen : public StatementScreen {
    Q_OBJECT
public:
    explicit BalanceSheetScreen(app::ClientContext &context, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fill() override;

    // resizeEvent switches its direction between stacked and side by side.
    QBoxLayout *m_columns;
    StatementTable *m_assets;
    StatementTable *m_liabilities;
    StatementTable *m_equity;
    StatementTable *m_assetsTotal;
    StatementTable *m_claimsTotal;
};

} // namespace tamarel::reports
