#pragma once

#include "reports/statements/StatementScreen.h"

namespace tamarel::reports {

class StatementTable;

// "/Reports/trial-balance": the accounts by type with their debits, credits and balances.
class TrialBalanceScreen : public StatementScreen {
    Q_OBJECT
public:
    explicit TrialBalanceScreen(app::ClientContext &context, QWidget *parent = nullptr);

private:
    bool empty() const override;
    void fill() override;

    StatementTable *m_table;
};

} // namespace tamarel::reports
