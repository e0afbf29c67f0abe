/*
 * Builds the journal-entries page. It is a list page whose table shows JournalTable rows over
 * JournalEntriesModel, a period bar wired to the model's setPeriod, and a "New Entry" button that
 * opens a JournalEntryDialog made on first use and sharing the screen's draft. Every model change
 * runs refresh(), which picks the loading or empty state and rereads the table rows.
 */
#include "finance/journal/JournalEntriesScreen.h"

#include "app/ClientContext.h"
#include "finance/journal/JournalDraft.h"
#include "finance/journal/JournalEntriesModel.h"
#include "finance/journal/JournalEntryDialog.h"
#include "finance/journal/JournalTable.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/list/StateBox.h"
#include "kit/page/PageHeading.h"
#include "kit/period/PeriodBar.h"
#include "kit/table/DataTable.h"

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::finance {

namespace {

// From this width the type column shows.
constexpr int kAllColumns = 820;

} // namespace

JournalEntriesScreen::JournalEntriesScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new JournalEntriesModel(context, this))
    , m_draft(new JournalDraft(this))
    , m_rows(new JournalTable(*m_model, this))
    , m_page(new kit::ListPage(QStringLiteral("Journal Entries"),
                               QStringLiteral("Manual & system-posted double-entry transactions"), this))
    , m_period(new kit::PeriodBar(kit::PeriodBar::Kind::Period, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);
    auto *add = m_page->heading()->addButton(QStringLiteral(" New Entry"), QStringLiteral("primary"));
    connect(add, &QPushButton::clicked, this, [this] { entryDialog()->open(); });

    // The bar starts on the model's default period. With Apply hidden, each datesChanged goes
    // straight to setPeriod, which reloads.
    m_period->setDates(m_model->start(), m_model->end());
    m_period->applyButton()->hide();
    m_page->addToFilters(m_period);
    connect(m_period, &kit::PeriodBar::datesChanged, m_model, &JournalEntriesModel::setPeriod);

    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(JournalTable::Description);
    table->horizontalHeader()->setSectionResizeMode(JournalTable::Marker, QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(JournalTable::Marker, 36);
    table->horizontalHeader()->setMinimumSectionSize(36);
    // A click on any row toggles that row's entry open or closed.
    connect(table, &kit::DataTable::rowClicked, this, [this](int row, int) { m_model->toggle(m_rows->entryId(row)); });
    // The pager is hidden because the period's entries arrive as one unpaged list.
    m_page->pager()->hide();

    connect(m_model, &JournalEntriesModel::changed, this, &JournalEntriesScreen::refresh);
    refresh();
    // A zero timer defers the first load, the account load and the subscription until construction
    // has returned to the event loop. With the model as context, the call is dropped if the model
    // is destroyed first.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->loadAccounts();
        m_model->subscribe();
    });
}

JournalEntryDialog *JournalEntriesScreen::entryDialog()
{
    // Made on first use, parented to the screen and then reused, so the same dialog and draft
    // serve every opening.
    if (!m_dialog)
        m_dialog = new JournalEntryDialog(*m_model, *m_draft, this);
    return m_dialog;
}

void JournalEntriesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Measured on the whole screen's width: below 820 pixels the type column hides, and it shows
    // again once the screen is wide enough.
    m_page->table()->setColumnHidden(JournalTable::Type, width() < kAllColumns);
}

void JournalEntriesScreen::refresh()
{
    // The loading state shows only while no entries are held. A reload over existing rows keeps
    // them in view instead of replacing them with the loading message.
    const bool loading = m_model->loading() && m_model->entries().isEmpty();
    if (loading)
        m_page->state()->showLoading(QStringLiteral("Loading journal entries…"));
    else
        m_page->state()->showEmpty(QStringLiteral("No journal entries"),
                                   QStringLiteral("No entries in this period. Post one with “New Entry”."));
    m_page->showState(loading || m_model->entries().isEmpty());
    m_rows->reread();
}

} // namespace tamarel::finance
