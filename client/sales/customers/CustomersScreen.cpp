/*
 * Builds the customers page and wires it together. A ListPage holds the receivables figure, search
 * with a suggestion panel, the sort select and direction button, status pills and the paged table;
 * the customer workspace shares the same horizontal layout. CustomerListModel drives the list:
 * each `changed` signal runs refresh, which redraws the figure, pills, state box, pager, sort
 * marker and suggestions from the model. CustomerWorkspaceModel drives the panel: its `changed`
 * marks the opened row and reruns arrange, which also runs on every resize and decides whether
 * list and workspace share the width or the workspace replaces the list.
 */
#include "sales/customers/CustomersScreen.h"

#include "app/ClientContext.h"
#include "app/routes/RoutePattern.h"
#include "app/search/AskedRecord.h"
#include "core/controls/CustomSelect.h"
#include "core/csv/CsvImportModal.h"
#include "core/csv/CsvImportModel.h"
#include "core/dialog/ModalOverlay.h"
#include "kit/files/SaveExport.h"
#include "kit/list/FigureCard.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/list/StateBox.h"
#include "kit/page/PageHeading.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/PillStrip.h"
#include "sales/customers/CustomerImport.h"
#include "sales/customers/CustomerListModel.h"
#include "sales/customers/CustomerListTable.h"
#include "sales/customers/CustomerRecord.h"
#include "sales/customers/CustomerWorkspace.h"
#include "sales/customers/CustomerWorkspaceModel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::sales {

namespace {

// From this width the workspace stands beside the list; below it, in its place.
constexpr int kSideBySide = 960;

// The list order is the order of the select's options. The labels double as option values, so both
// sort handlers below look keys up by matching labels.
const QList<std::pair<CustomerListModel::SortKey, QString>> kSortKeys{
    {CustomerListModel::SortKey::Name, QStringLiteral("Name")},
    {CustomerListModel::SortKey::Company, QStringLiteral("Company")},
    {CustomerListModel::SortKey::Date, QStringLiteral("Date")},
    {CustomerListModel::SortKey::Receivables, QStringLiteral("Receivables")},
};

} // namespace

// Delegates to the main constructor, so the whole page exists before openAskedRecords can call
// back. The callback hands the workspace model an object that holds only `_id`.
CustomersScreen::CustomersScreen(app::ClientContext &context, const app::RouteMatch &match)
    : CustomersScreen(context)
{
    // The workspace loads the record itself.
    app::openAskedRecords(context.navigator, match, this, [this](const QString &id) {
        m_workspaceModel->open(QJsonObject{{QStringLiteral("_id"), id}});
    });
}

CustomersScreen::CustomersScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new CustomerListModel(context, this))
    , m_workspaceModel(new CustomerWorkspaceModel(context, this))
    , m_rows(new CustomerListTable(*m_model, this))
    , m_page(new kit::ListPage(QStringLiteral("Customers"),
                               QStringLiteral("Receivables, credit and contacts of every customer"), this))
    , m_workspace(new CustomerWorkspace(*m_workspaceModel, this))
    , m_importModel(new core::csv::CsvImportModel(context.service, customerImportTarget(), this))
{
    auto *split = new QHBoxLayout(this);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    // Only the page stretches. The workspace gets no stretch factor, so its width comes from
    // arrange.
    split->addWidget(m_page, 1);
    split->addWidget(m_workspace);
    // Stays hidden until arrange finds the workspace model open.
    m_workspace->hide();

    auto *importButton = m_page->heading()->addButton(QStringLiteral("Import"));
    m_export = m_page->heading()->addButton(QStringLiteral("Export"));
    auto *add = m_page->heading()->addButton(QStringLiteral("New Customer"), QStringLiteral("primary"));
    m_total = m_page->addFigure(QStringLiteral("Total Receivables"));

    m_search = m_page->addSearch(QStringLiteral("Search name, company, email, phone or code…"));
    m_suggestions = new QFrame(this);
    m_suggestions->setProperty("role", QStringLiteral("inset"));
    m_suggestionList = new QVBoxLayout(m_suggestions);
    m_suggestionList->setContentsMargins(8, 8, 8, 8);
    m_suggestionList->setSpacing(2);
    m_suggestions->hide();
    m_page->addUnderFilters(m_suggestions);
    core::CustomSelect *sort = m_page->addFilter(QStringLiteral("Sort by"));
    sort->setMinimumWidth(130);
    QList<core::SelectOption> sortOptions;
    for (const auto &[key, label] : kSortKeys)
        sortOptions.append({label, label});
    sort->setOptions(sortOptions);
    sort->setValue(QStringLiteral("Name"));
    m_direction = kit::makeButton(QStringLiteral("Ascending"), QStringLiteral("ghost"), nullptr);
    m_page->addToFilters(m_direction);
    // Pills are added in statusFilters() order, and refresh checks them by index in that same
    // order.
    for (const QString &status : CustomerListModel::statusFilters()) {
        QPushButton *pill = m_page->pills()->addPill(customerStatusLabel(status), QStringLiteral("filterPill"));
        connect(pill, &QPushButton::clicked, m_model, [this, status] { m_model->setStatusFilter(status); });
    }

    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(CustomerListTable::Customer, 200);
    connect(table, &kit::DataTable::rowClicked, this,
            [this](int row, int) { m_workspaceModel->open(m_rows->customer(row)); });
    connect(table, &kit::DataTable::headerClicked, m_model, [this](int column) {
        // The key is chosen before the column check. Clicks on any column other than Customer or
        // Receivables return without changing the model. Clicking the column already sorted flips
        // the direction; otherwise the key switches. For example, while sorted by Date, a click on
        // Customer sets Name.
        const auto key = column == CustomerListTable::Receivables ? CustomerListModel::SortKey::Receivables
                                                                  : CustomerListModel::SortKey::Name;
        if (column != CustomerListTable::Customer && column != CustomerListTable::Receivables)
            return;
        if (m_model->sortKey() == key)
            m_model->toggleDirection();
        else
            m_model->setSortKey(key);
    });
    m_page->pager()->showPageButtons(true);
    m_page->pager()->offerPageSizes(CustomerListModel::pageSizes());
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &CustomerListModel::setPage);
    connect(m_page->pager(), &kit::Pager::pageSizeRequested, m_model, &CustomerListModel::setPageSize);

    connect(add, &QPushButton::clicked, m_model, &CustomerListModel::newCustomer);
    connect(m_export, &QPushButton::clicked, this, &CustomersScreen::exportCustomers);
    // The import modal is created on the first click only, parented to the top-level window, and
    // reused after that.
    connect(importButton, &QPushButton::clicked, this, [this] {
        if (!m_import)
            m_import = new core::csv::CsvImportModal(*m_importModel, window());
        m_import->open();
    });
    // A finished import reloads the list so that new customers appear.
    connect(m_importModel, &core::csv::CsvImportModel::completed, m_model, &CustomerListModel::load);
    connect(m_search, &QLineEdit::textChanged, m_model, &CustomerListModel::setSearch);
    connect(sort, &core::CustomSelect::changed, m_model, [this](const QString &value) {
        for (const auto &[key, label] : kSortKeys) {
            if (label == value)
                m_model->setSortKey(key);
        }
    });
    // Keeps the select in step with the model when the sort key was changed some other way, such
    // as by a header click.
    connect(m_model, &CustomerListModel::changed, sort, [this, sort] {
        for (const auto &[key, label] : kSortKeys) {
            if (key == m_model->sortKey())
                sort->setValue(label);
        }
    });
    connect(m_direction, &QPushButton::clicked, m_model, &CustomerListModel::toggleDirection);
    connect(m_model, &CustomerListModel::changed, this, &CustomersScreen::refresh);
    connect(m_workspaceModel, &CustomerWorkspaceModel::changed, this, [this] {
        m_rows->setOpened(m_workspaceModel->isOpen() ? m_workspaceModel->customerId() : QString());
        arrange();
    });
    // Both run once here, so the page shows its initial state before any data arrives.
    arrange();
    refresh();
    // Deferred to the event loop, so loading and subscribing start only after construction,
    // including the route constructor's callback setup, has returned.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe();
    });
}

void CustomersScreen::refresh()
{
    m_total->setFigure(m_model->totalReceivablesText(), m_model->averageText());
    m_export->setVisible(m_model->canExport());
    kit::setButtonText(m_direction, m_model->ascending() ? QStringLiteral("Ascending") : QStringLiteral("Descending"));
    const QStringList statuses = CustomerListModel::statusFilters();
    // Only the pill for the model's current status filter is checked.
    for (int i = 0; i < statuses.size(); ++i)
        m_page->pills()->pill(i)->setChecked(statuses[i] == m_model->statusFilter());

    switch (m_model->state()) {
    case CustomerListModel::State::Loading:
        m_page->state()->showLoading(QStringLiteral("Loading customers…"));
        break;
    case CustomerListModel::State::Failed:
        m_page->state()->showFailed(m_model->errorText());
        break;
    case CustomerListModel::State::Ready:
        // The empty text is set while Ready, but the state box shows only when the filtered list
        // is empty.
        m_page->state()->showEmpty({},
                                   QStringLiteral("No customers yet — add one with New Customer or import a file."));
        break;
    }
    const bool ready = m_model->state() == CustomerListModel::State::Ready;
    m_rows->reread();
    // The state box covers loading, failure and an empty result. The pager is shown only when
    // there are rows to page.
    m_page->showState(!ready || m_model->filtered().isEmpty());
    if (ready && !m_model->filtered().isEmpty())
        m_page->pager()->show(m_model->paging());
    const bool byName = m_model->sortKey() == CustomerListModel::SortKey::Name;
    const bool byReceivables = m_model->sortKey() == CustomerListModel::SortKey::Receivables;
    // Company and Date sorts have no table column, so -1 shows no sort marker.
    m_page->table()->showSort(byName ? CustomerListTable::Customer
                                     : (byReceivables ? CustomerListTable::Receivables : -1),
                              m_model->ascending());
    fillSuggestions();
}

void CustomersScreen::fillSuggestions()
{
    // Old suggestion widgets are removed on every refresh before the panel is rebuilt.
    kit::clearLayout(m_suggestionList);
    m_suggestions->setVisible(m_model->searching());
    if (!m_model->searching())
        return;
    const QList<QJsonObject> found = m_model->suggestions();
    if (found.isEmpty()) {
        m_suggestionList->addWidget(kit::makeLabel(m_model->noResultsText(), QStringLiteral("muted"), m_suggestions));
        return;
    }
    m_suggestionList->addWidget(kit::makeLabel(m_model->suggestionHeader(), QStringLiteral("hint"), m_suggestions));
    for (const QJsonObject &customer : found) {
        const QString text = shownName(customer) + QStringLiteral("  ·  ") + displayedCode(customer);
        auto *pick = kit::makeButton(text, QStringLiteral("menuItem"), m_suggestions);
        // The customer is captured by value, so the button stays valid after the model's
        // suggestions change. The search is cleared first, which sends the empty text to the model
        // through the `textChanged` connection.
        connect(pick, &QPushButton::clicked, this, [this, customer] {
            m_search->clear();
            m_workspaceModel->open(customer);
        });
        m_suggestionList->addWidget(pick);
    }
}

void CustomersScreen::arrange()
{
    const bool open = m_workspaceModel->isOpen();
    const bool beside = width() >= kSideBySide;
    // On a narrow window an open workspace hides the list entirely.
    m_page->setVisible(!open || beside);
    m_workspace->setVisible(open);
    if (open && beside) {
        // The workspace takes 56 % of the width, kept within 540–760. For example, 1000 px gives
        // 560, 960 gives 537 raised to 540, and 1400 gives 784 capped at 760.
        m_workspace->setFixedWidth(std::clamp(width() * 56 / 100, 540, 760));
    } else {
        // Undoes the fixed width from the side-by-side case, so a workspace that replaces the list
        // can fill the screen.
        m_workspace->setMinimumWidth(0);
        m_workspace->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Beside the workspace the code moves under the name, so that the name keeps its room.
    const bool compact = open && beside;
    m_rows->setCompact(compact);
    m_page->table()->setColumnHidden(CustomerListTable::Code, compact);
}

void CustomersScreen::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first, so arrange reads the new width.
    QWidget::resizeEvent(event);
    arrange();
}

void CustomersScreen::exportCustomers()
{
    const QByteArray csv = m_model->exportCsv();
    // An empty CSV means nothing to export, so a message box appears instead of the save dialog.
    if (csv.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Export"), QStringLiteral("No customers to export"));
        return;
    }
    kit::saveExport(this, csv, m_model->exportFileName());
}

} // namespace tamarel::sales
