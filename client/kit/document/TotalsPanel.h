#pragma once

#include "kit/document/TaxBreakdown.h"
#include "kit/widgets/Page.h"

class QVBoxLayout;

namespace tamarel::kit {

// The editor's totals card: the rows of taxBreakdown(), then any extra facts
// (a line count, the amount in the base currency).
class TotalsPanel : public Card {
    Q_OBJECT
public:
    explicit TotalsPanel(const QString &title, QWidget *parent = nullptr);

    void setRows(const QList<TotalsRow> &rows);

private:
    QVBoxLayout *m_rows;
};

} // namespace tamarel::kit
