#pragma once

#include "reports/statements/StatementScreen.h"

class QLabel;

namespace tamarel::reports {

class StatementTable;

// "/Reports/profit-loss": income and expenses of a period and the net result.
class ProfitLossScreen : public StatementScreen {
    Q_OBJECT
public:
    explicit ProfitLossScreen(app::ClientContext &context, QWidget *parent = nullptr);

private:
    void fill() override;

    StatementTable *m_income;
    StatementTable *m_expense;
    QLabel *m_resultLabel;
    QLabel *m_resultAmount;
};

} // namespace tamarel::reports
