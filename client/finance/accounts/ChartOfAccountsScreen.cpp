/*
 * Builds the chart-of-accounts page on a kit ListPage and connects it to ChartOfAccountsModel.
 * Heading buttons, type cards, search, type filter, table header and pager all forward to the
 * model. The model's changed() signal drives refresh(), which redraws the cards, the state box,
 * the rows, the sort mark and the per-row action buttons. The details, ledger and seed dialogs are
 * created on first use and then reused. Loading and subscribing are deferred until the event loop
 * runs.
 */
#include "finance/accounts/ChartOfAccountsScreen.h"

#include "app/ClientContext.h"
#include "core/controls/CustomSelect.h"
#include "core/dialog/ModalOverlay.h"
#include "core/money/MoneyText.h"
#include "finance/accounts/AccountDialogs.h"
#include "finance/accounts/AccountLedgerModel.h"
#include "finance/accounts/AccountTypes.h"
#include "finance/accounts/AccountsTable.h"
#include "finance/accounts/ChartOfAccountsModel.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/list/StateBox.h"
#include "kit/page/PageHeading.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::finance {

namespace {

// From this width the sub-type column shows.
constexpr int kAllColumns = 820;

} // namespace

// The model, ledger model and table model are children of the screen, so they are destroyed with
// it.
ChartOfAccountsScreen::ChartOfAccountsScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new ChartOfAccountsModel(context, this))
    , m_ledgerModel(new AccountLedgerModel(context.service, this))
    , m_rows(new AccountsTable(this))
    , m_page(new kit::ListPage(QStringLiteral("Chart of Accounts"),
                               QStringLiteral("Manage your ledger accounts used in sales, purchases, and inventory"),
                               this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    auto *trialBalance = m_page->heading()->addButton(QStringLiteral(" Trial Balance"));
    m_seed = m_page->heading()->addButton(QStringLiteral("Seed Defaults"));
    auto *add = m_page->heading()->addButton(QStringLiteral(" New Account"), QStringLiteral("primary"));
    connect(trialBalance, &QPushButton::clicked, m_model, &ChartOfAccountsModel::openTrialBalance);
    connect(add, &QPushButton::clicked, m_model, &ChartOfAccountsModel::newAccount);

    // The cards are appended in accountTypes() order, and refresh() relies on m_cards[i] matching
    // types[i].
    for (const AccountType &type : accountTypes()) {
        QPushButton *card = m_page->addCard(type.label);
        connect(card, &QPushButton::clicked, m_model, [this, key = type.key] { m_model->toggleCard(key); });
        m_cards.append(card);
    }
    QLineEdit *search = m_page->addSearch(QStringLiteral("Search by code or name…"));
    connect(search, &QLineEdit::textChanged, m_model, &ChartOfAccountsModel::setSearch);
    m_type = m_page->addFilter(QStringLiteral("Type"));
    // The empty key stands for "All Types", which is the model's empty type filter.
    QList<core::SelectOption> types{{QString(), QStringLiteral("All Types")}};
    for (const AccountType &type : accountTypes())
        types.append({type.key, type.label});
    m_type->setOptions(types);
    m_type->setValue(QString());
    // The select and the cards both set the same model filter, and refresh() syncs each back to
    // it.
    connect(m_type, &core::CustomSelect::changed, m_model, &ChartOfAccountsModel::setTypeFilter);

    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(AccountsTable::Name);
    // The actions are widgets in their cells: the column is as wide as all three.
    table->horizontalHeader()->setSectionResizeMode(AccountsTable::Actions, QHeaderView::Fixed);
    // A fixed width of 190 px keeps the column from stretching or shrinking around its three
    // buttons.
    table->horizontalHeader()->resizeSection(AccountsTable::Actions, 190);
    connect(table, &kit::DataTable::rowClicked, this, [this](int row, int column) {
        // Clicks in the actions column belong to its buttons and do not open the details dialog.
        if (column == AccountsTable::Actions)
            return;
        // The details dialog is created on the first row click and reused for later rows.
        if (!m_details) {
            m_details = new AccountDetailsDialog(*m_model, this);
            // A ledger request from details shares the same lazily made ledger dialog as the row
            // Ledger buttons.
            connect(m_details, &AccountDetailsDialog::ledgerRequested, this, [this](const QJsonObject &account) {
                if (!m_ledger)
                    m_ledger = new AccountLedgerDialog(*m_ledgerModel, this);
                m_ledger->open(account);
            });
        }
        m_details->open(m_rows->account(row));
    });
    connect(table, &kit::DataTable::headerClicked, m_model, [this](int column) {
        // Clicking the actions header gives an empty field and does nothing.
        if (const QString field = AccountsTable::sortField(column); !field.isEmpty())
            m_model->sortBy(field);
    });
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &ChartOfAccountsModel::setPage);

    // The heading's Seed Defaults button and the empty state's action both open the same seed
    // dialog.
    auto openSeed = [this] {
        if (!m_seedDialog)
            m_seedDialog = new SeedDialog(*m_model, this);
        m_seedDialog->open();
    };
    connect(m_seed, &QPushButton::clicked, this, openSeed);
    connect(m_page->state(), &kit::StateBox::actionClicked, this, openSeed);

    connect(m_model, &ChartOfAccountsModel::changed, this, &ChartOfAccountsScreen::refresh);
    // The first refresh runs with the model still Loading and no accounts, so the page starts in
    // the loading state.
    refresh();
    // The zero-delay timer runs load and subscribe only once the event loop runs, after the
    // constructor has returned.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe();
    });
}

void ChartOfAccountsScreen::refresh()
{
    const QList<AccountType> &types = accountTypes();
    for (int i = 0; i < types.size(); ++i) {
        // The cards show the service's counts by type, not the count after the current search.
        m_page->setCardFigure(m_cards[i], types[i].label, core::formatCount(m_model->countOf(types[i].key)));
        m_cards[i]->setChecked(m_model->typeFilter() == types[i].key);
    }
    // This keeps the select in step when a card click changed the filter.
    m_type->setValue(m_model->typeFilter());
    kit::setButtonText(m_seed, m_model->seeding() ? QStringLiteral("Seeding…") : QStringLiteral("Seed Defaults"));
    m_seed->setEnabled(!m_model->seeding());

    const auto state = m_model->state();
    const QList<QJsonObject> rows = m_model->pageRows();
    // Loading is shown only when there are no accounts yet, so a reload from a change message
    // keeps the old rows in view.
    if (state == ChartOfAccountsModel::State::Loading && m_model->accounts().isEmpty())
        m_page->state()->showLoading(QStringLiteral("Loading accounts…"));
    else if (state == ChartOfAccountsModel::State::Failed)
        m_page->state()->showFailed(QStringLiteral("Failed to load accounts"));
    else
        m_page->state()->showEmpty(QStringLiteral("No accounts found"), m_model->emptyText(),
                                   m_model->offersSeed() ? QStringLiteral("Seed Default Accounts") : QString());
    // Rows show only when the page has some and the last load did not fail; otherwise the state
    // box set above takes the place of the table.
    const bool showRows = !rows.isEmpty() && state != ChartOfAccountsModel::State::Failed;
    m_page->showState(!showRows);
    // An empty list is set when the rows are hidden, so the table keeps no stale rows.
    m_rows->setRows(showRows ? rows : QList<QJsonObject>{});
    if (showRows)
        m_page->pager()->show(m_model->paging());
    const QString sorted = m_model->sortField();
    int sortColumn = -1;
    for (int column = 0; column < AccountsTable::ColumnCount; ++column) {
        // The loop ends on the column whose sort field matches, and stays -1 when no sort is set.
        if (!sorted.isEmpty() && AccountsTable::sortField(column) == sorted)
            sortColumn = column;
    }
    m_page->table()->showSort(sortColumn, m_model->ascending());
    // The action buttons are rebuilt after setRows on every refresh, so they match the rows now in
    // the table.
    fillActions();
}

void ChartOfAccountsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Below 820 px the sub-type column is hidden; it is checked on every resize.
    m_page->table()->setColumnHidden(AccountsTable::SubType, width() < kAllColumns);
}

void ChartOfAccountsScreen::fillActions()
{
    kit::DataTable *table = m_page->table();
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        const QJsonObject account = m_rows->account(row);
        const QString id = account.value(u"_id").toString();
        // Each row's cell widget is made afresh and parented to the table.
        auto *cell = new QWidget(table);
        cell->setProperty("role", QStringLiteral("plain"));
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(4, 0, 8, 0);
        line->setSpacing(4);
        line->addStretch();
        auto *ledger = kit::makeButton(QStringLiteral("Ledger"), QStringLiteral("tableLink"), cell);
        ledger->setToolTip(QStringLiteral("View Ledger"));
        ledger->setAccessibleName(QStringLiteral("View Ledger"));
        // The account is captured by value, so the Ledger button opens what was shown when the
        // buttons were built.
        connect(ledger, &QPushButton::clicked, this, [this, account] {
            if (!m_ledger)
                m_ledger = new AccountLedgerDialog(*m_ledgerModel, this);
            m_ledger->open(account);
        });
        line->addWidget(ledger);
        auto *edit = kit::makeButton(QStringLiteral("Edit"), QStringLiteral("tableLink"), cell);
        connect(edit, &QPushButton::clicked, m_model, [this, id] { m_model->editAccount(id); });
        line->addWidget(edit);
        // System accounts get Ledger and Edit but no Delete.
        if (!account.value(u"isSystem").toBool()) {
            auto *remove = kit::makeButton(QStringLiteral("Delete"), QStringLiteral("tableLink"), cell);
            // Delete is disabled while the model has a delete pending for this id.
            remove->setEnabled(!m_model->deleting(id));
            connect(remove, &QPushButton::clicked, m_model, [this, id] { m_model->deleteAccount(id); });
            line->addWidget(remove);
        }
        // The cell is placed in the Actions column of this row's index.
        table->setIndexWidget(m_rows->index(row, AccountsTable::Actions), cell);
    }
}

} // namespace tamarel::finance
