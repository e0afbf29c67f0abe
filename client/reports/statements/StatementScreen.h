#pragma once

#include "reports/statements/StatementModel.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamarel::app {
struct ClientContext;
}
namespace tamarel::kit {
class PeriodBar;
class StateBox;
} // namespace tamarel::kit

namespace tamarel::reports {

// The frame of a statement: heading with "Export", the dates, the loading and
// empty states, and the statement's own content under them.
class StatementScreen : public QWidget {
    Q_OBJECT
public:
    StatementModel *model() const { return m_model; }
    QPushButton *exportButton() const { return m_export; }

protected:
    struct Texts {
        QString title;
        QString subtitle;
        QString emptyTitle;
        QString emptyText;
    };
    StatementScreen(app::ClientContext &context, StatementKind kind, Texts texts, QWidget *parent);

    // Where the statement draws, and its balance line ("✓ …"), shown by showBalance().
    QVBoxLayout *content() const { return m_content; }
    void showBalance(bool balanced, const QString &mark, const QString &text);
    // Called after every answer with data; `empty` decides the empty state.
    virtual bool empty() const;
    virtual void fill() = 0;

    // Starts the first fetch; the subclass calls it once its content exists.
    void start();

private:
    void refresh();

    StatementModel *m_model;
    Texts m_texts;
    kit::PeriodBar *m_period;
    QPushButton *m_export;
    QLabel *m_balance;
    kit::StateBox *m_state;
    QWidget *m_body;
    QVBoxLayout *m_content;
};

} // namespace tamarel::reports
