/*
 * Builds the frame shared by statement screens and keeps it in step with the model. The
 * constructor lays out the heading with Export, the period bar, the balance label, the state box
 * and the body on a scrolling page. It wires period edits to setDates, Export to exportCsv and
 * saveExport, and both model changes and base-currency changes to refresh. refresh chooses between
 * loading, empty and body, and calls the subclass's fill. start runs the first refresh and queues
 * the first load.
 */
#include "reports/statements/StatementScreen.h"

#include "app/ClientContext.h"
#include "core/money/BaseCurrency.h"
#include "core/service/ServiceClient.h"
#include "kit/files/SaveExport.h"
#include "kit/list/StateBox.h"
#include "kit/page/PageHeading.h"
#include "kit/period/PeriodBar.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::reports {

StatementScreen::StatementScreen(app::ClientContext &context, StatementKind kind, Texts texts, QWidget *parent)
    : QWidget(parent)
    , m_model(new StatementModel(context.service, std::move(kind), this))
    , m_texts(std::move(texts))
{
    QVBoxLayout *column = kit::makeScrollingPage(this, 1100);
    QWidget *page = column->parentWidget();
    auto *heading = new kit::PageHeading(m_texts.title, m_texts.subtitle, page);
    m_export = heading->addButton(QStringLiteral("Export"));
    column->addWidget(heading);
    m_period =
        new kit::PeriodBar(m_model->kind().asOf ? kit::PeriodBar::Kind::AsOf : kit::PeriodBar::Kind::Period, page);
    // The bar starts on the model's default dates, so the first fetch matches what is displayed.
    m_period->setDates(m_model->start(), m_model->end());
    column->addWidget(m_period);
    m_balance = kit::makeLabel({}, QStringLiteral("toneText"), page);
    m_balance->setWordWrap(true);
    // Stays hidden until fill() has given it text through showBalance.
    m_balance->hide();
    column->addWidget(m_balance);
    m_state = new kit::StateBox(page);
    column->addWidget(m_state);
    m_body = kit::makePlain(page);
    m_content = new QVBoxLayout(m_body);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(14);
    column->addWidget(m_body);
    column->addStretch();

    connect(m_period, &kit::PeriodBar::datesChanged, m_model, &StatementModel::setDates);
    // applied refetches with the bar's current dates even when they have not changed.
    connect(m_period, &kit::PeriodBar::applied, m_model,
            [this] { m_model->setDates(m_period->start(), m_period->end()); });
    connect(m_export, &QPushButton::clicked, this, [this] {
        m_model->exportCsv([this](const QByteArray &csv, const QString &name) { kit::saveExport(this, csv, name); });
    });
    connect(m_model, &StatementModel::changed, this, &StatementScreen::refresh);
    // A currency change only redraws, so amounts and balance text take the new currency without a
    // refetch.
    connect(&core::baseCurrencyModel(), &core::BaseCurrency::changed, this, &StatementScreen::refresh);
}

void StatementScreen::start()
{
    refresh();
    // load is queued on the event loop, while refresh shows the loading state at once.
    QTimer::singleShot(0, m_model, &StatementModel::load);
}

bool StatementScreen::empty() const
{
    return m_model->data().isEmpty();
}

void StatementScreen::showBalance(bool balanced, const QString &mark, const QString &text)
{
    m_balance->setText(mark + u' ' + text);
    m_balance->setAccessibleName(text);
    m_balance->setProperty("tone", balanced ? QStringLiteral("green") : QStringLiteral("red"));
    // Unpolish and polish make the style sheet read the changed tone property again.
    m_balance->style()->unpolish(m_balance);
    m_balance->style()->polish(m_balance);
}

void StatementScreen::refresh()
{
    m_export->setEnabled(!m_model->exporting());
    const auto state = m_model->state();
    // Ready alone is not enough: a subclass's empty() can keep the empty state for data that has
    // no rows.
    const bool ready = state == StatementModel::State::Ready && !empty();
    if (state == StatementModel::State::Loading)
        m_state->showLoading(m_model->kind().loadingText);
    else
        m_state->showEmpty(m_texts.emptyTitle, m_texts.emptyText);
    m_state->setVisible(!ready);
    m_body->setVisible(ready);
    // fill runs whenever data is present, even when empty() reports no rows, so the balance text
    // still gets set.
    if (state != StatementModel::State::Loading && !m_model->data().isEmpty())
        fill();
    // The balance line shows once data is present, even when it has no rows.
    m_balance->setVisible(state != StatementModel::State::Loading && !m_model->data().isEmpty() &&
                          !m_balance->text().isEmpty());
}

} // namespace tamarel::reports
