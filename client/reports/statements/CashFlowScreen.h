#pragma once

#include "reports/statements/StatementScreen.h"

namespace tamarel::reports {

class StatementTable;

// "/Reports/cash-flow": cash at the start, its movement by activity and cash at the end.
class CashFlowScreen : public StatementScreen {
    Q_OBJECT
public:
    explicit CashFlowScreen(app::ClientContext &context, QWidget *parent = nullptr);

private:
    void fill() override;

    StatementTable *m_lines;
};

} // namespace tamarel::reports
