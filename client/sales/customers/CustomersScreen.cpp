#include "sales/customers/CustomersScreen.h"

#include "app/ClientContext.h"
#include "app/routes/RoutePattern.h"
#include "core/controls/CustomSelect.h"
#include "core/controls/ElidingLabel.h"
#include "core/csv/CsvImportModal.h"
#include "core/csv/CsvImportModel.h"
#include "core/dialog/ModalOverlay.h"
#include "core/service/ServiceClient.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"
#include "sales/customers/CustomerImport.h"
#include "sales/customers/CustomerListModel.h"
#include "sales/customers/CustomerRecord.h"
#include "sales/customers/CustomerWorkspace.h"
#include "sales/customers/CustomerWorkspaceModel.h"
#include "sales/customers/WorkspaceControls.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::sales {

using kit::makeButton;
using kit::makeLabel;

namespace {

// From this width the workspace stands beside the list; below it, in its place.
constexpr int kSideBySide = 960;

const QList<std::pair<CustomerListModel::SortKey, QString>> kSortKeys{
    {CustomerListModel::SortKey::Name, QStringLiteral("Name")},
    {CustomerListModel::SortKey::Company, QStringLiteral("Company")},
    {CustomerListModel::SortKey::Date, QStringLiteral("Date")},
    {CustomerListModel::SortKey::Receivables, QStringLiteral("Receivables")},
};

QLabel *statusBadge(const QString &status, QWidget *parent)
{
    auto *badge = makeLabel(customerStatusLabel(status), QStringLiteral("roleBadge"), parent);
    badge->setProperty("tone", customerStatusTone(status));
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return badge;
}

} // namespace

CustomersScreen::CustomersScreen(app::ClientContext &context, const app::RouteMatch &)
    : CustomersScreen(context)
{
}

CustomersScreen::CustomersScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new CustomerListModel(context, this))
    , m_workspaceModel(new CustomerWorkspaceModel(context, this))
    , m_listPane(new QWidget(this))
    , m_workspacePane(new QWidget(this))
    , m_workspace(new CustomerWorkspace(*m_workspaceModel, m_workspacePane))
    , m_importModel(new core::csv::CsvImportModel(context.service, customerImportTarget(), this))
    , m_import(nullptr)
{
    auto *split = new QHBoxLayout(this);
    split->setContentsMargins(0, 0, 0, 0);
    split->setSpacing(0);
    split->addWidget(m_listPane, 1);
    split->addWidget(m_workspacePane);
    auto *workspaceColumn = new QVBoxLayout(m_workspacePane);
    workspaceColumn->addWidget(m_workspace);
    m_workspacePane->hide();

    QVBoxLayout *column = kit::makeScrollingPage(m_listPane, 1100);
    QWidget *page = column->parentWidget();

    m_heading = new QHBoxLayout;
    m_heading->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(QStringLiteral("Customers"), QStringLiteral("pageTitle"), page));
    // The subtitle wraps so that a narrow window keeps the buttons in view.
    auto *subtitle =
        makeLabel(QStringLiteral("Receivables, credit and contacts of every customer"), QStringLiteral("muted"), page);
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    m_heading->addLayout(titles, 1);
    auto *importButton = makeButton(QStringLiteral("Import"), QString(), page);
    m_export = makeButton(QStringLiteral("Export"), QString(), page);
    auto *add = makeButton(QStringLiteral("New Customer"), QStringLiteral("primary"), page);
    auto *headingButtons = new QHBoxLayout;
    headingButtons->setSpacing(8);
    headingButtons->addWidget(importButton, 0, Qt::AlignTop);
    headingButtons->addWidget(m_export, 0, Qt::AlignTop);
    headingButtons->addWidget(add, 0, Qt::AlignTop);
    headingButtons->addStretch();
    m_heading->addLayout(headingButtons);
    column->addLayout(m_heading);

    auto *summary = new QFrame(page);
    summary->setProperty("role", QStringLiteral("card"));
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(20, 16, 20, 16);
    summaryColumn->setSpacing(4);
    summaryColumn->addWidget(makeLabel(QStringLiteral("Total Receivables"), QStringLiteral("muted"), summary));
    m_total = makeLabel({}, QStringLiteral("heroFigure"), summary);
    m_average = makeLabel({}, QStringLiteral("muted"), summary);
    summaryColumn->addWidget(m_total);
    summaryColumn->addWidget(m_average);
    column->addWidget(summary);

    auto *list = new QFrame(page);
    list->setProperty("role", QStringLiteral("card"));
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(18, 16, 18, 16);
    listColumn->setSpacing(12);

    m_search = kit::makeInput(QStringLiteral("Search customers"),
                              QStringLiteral("Search name, company, email, phone or code…"), list);
    m_search->setClearButtonEnabled(true);
    listColumn->addWidget(m_search);
    m_suggestions = new QFrame(list);
    m_suggestions->setProperty("role", QStringLiteral("inset"));
    m_suggestionList = new QVBoxLayout(m_suggestions);
    m_suggestionList->setContentsMargins(8, 8, 8, 8);
    m_suggestionList->setSpacing(2);
    listColumn->addWidget(m_suggestions);

    m_filters = new QHBoxLayout;
    m_filters->setSpacing(8);
    m_pills = new QHBoxLayout;
    m_pills->setSpacing(6);
    m_filters->addLayout(m_pills);
    m_filters->addStretch();
    auto *sorting = new QHBoxLayout;
    sorting->setSpacing(8);
    sorting->addWidget(makeLabel(QStringLiteral("Sort by"), QStringLiteral("muted"), list));
    m_sort = new core::CustomSelect(list);
    m_sort->setAccessibleName(QStringLiteral("Sort by"));
    QList<core::SelectOption> sortOptions;
    for (const auto &[key, label] : kSortKeys)
        sortOptions.append({label, label});
    m_sort->setOptions(sortOptions);
    m_sort->setValue(QStringLiteral("Name"));
    m_sort->setMinimumWidth(130);
    sorting->addWidget(m_sort, 1);
    m_direction = makeButton(QStringLiteral("Ascending"), QStringLiteral("ghost"), list);
    sorting->addWidget(m_direction);
    m_filters->addLayout(sorting);
    listColumn->addLayout(m_filters);

    m_state = makeLabel({}, QStringLiteral("emptyBox"), list);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setWordWrap(true);
    m_state->setMinimumHeight(120);
    listColumn->addWidget(m_state);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    listColumn->addLayout(m_rows);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(8);
    m_footer = makeLabel({}, QStringLiteral("muted"), list);
    footer->addWidget(m_footer);
    footer->addStretch();
    m_pages = new QHBoxLayout;
    m_pages->setSpacing(4);
    footer->addLayout(m_pages);
    m_pageSize = new core::CustomSelect(list);
    m_pageSize->setAccessibleName(QStringLiteral("Rows per page"));
    QList<core::SelectOption> sizes;
    for (int size : CustomerListModel::pageSizes())
        sizes.append({QString::number(size), QString::number(size) + QStringLiteral(" / page")});
    m_pageSize->setOptions(sizes);
    m_pageSize->setValue(QString::number(m_model->pageSize()));
    footer->addWidget(m_pageSize);
    listColumn->addLayout(footer);
    column->addWidget(list);
    column->addStretch();

    for (const QString &status : CustomerListModel::statusFilters()) {
        auto *pill = makeButton(customerStatusLabel(status), QStringLiteral("filterPill"), list);
        pill->setCheckable(true);
        connect(pill, &QPushButton::clicked, m_model, [this, status] { m_model->setStatusFilter(status); });
        m_pills->addWidget(pill);
    }
    m_pills->addStretch();

    connect(add, &QPushButton::clicked, m_model, &CustomerListModel::newCustomer);
    connect(m_export, &QPushButton::clicked, this, &CustomersScreen::exportCustomers);
    connect(importButton, &QPushButton::clicked, this, [this] {
        if (!m_import)
            m_import = new core::csv::CsvImportModal(*m_importModel, window());
        m_import->open();
    });
    connect(m_importModel, &core::csv::CsvImportModel::completed, m_model, &CustomerListModel::load);
    connect(m_search, &QLineEdit::textChanged, m_model, &CustomerListModel::setSearch);
    connect(m_sort, &core::CustomSelect::changed, m_model, [this](const QString &value) {
        for (const auto &[key, label] : kSortKeys) {
            if (label == value)
                m_model->setSortKey(key);
        }
    });
    connect(m_direction, &QPushButton::clicked, m_model, &CustomerListModel::toggleDirection);
    connect(m_pageSize, &core::CustomSelect::changed, m_model,
            [this](const QString &value) { m_model->setPageSize(value.toInt()); });
    connect(m_model, &CustomerListModel::changed, this, &CustomersScreen::refresh);
    connect(m_workspaceModel, &CustomerWorkspaceModel::changed, this, [this] {
        if (m_workspaceModel->customerId() == m_shownCustomer)
            return;
        m_shownCustomer = m_workspaceModel->customerId();
        arrange();
        fillRows();
    });
    arrange();
    refresh();
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe();
    });
}

void CustomersScreen::refresh()
{
    m_total->setText(m_model->totalReceivablesText());
    m_average->setText(m_model->averageText());
    m_export->setVisible(m_model->canExport());
    kit::setButtonText(m_direction, m_model->ascending() ? QStringLiteral("Ascending") : QStringLiteral("Descending"));
    const QStringList statuses = CustomerListModel::statusFilters();
    for (int i = 0; i < statuses.size(); ++i) {
        auto *pill = qobject_cast<QPushButton *>(m_pills->itemAt(i)->widget());
        pill->setChecked(statuses[i] == m_model->statusFilter());
    }
    switch (m_model->state()) {
    case CustomerListModel::State::Loading:
        m_state->setText(QStringLiteral("Loading customers…"));
        break;
    case CustomerListModel::State::Failed:
        m_state->setText(m_model->errorText());
        break;
    case CustomerListModel::State::Ready:
        m_state->setText(QStringLiteral("No customers yet — add one with New Customer or import a file."));
        break;
    }
    const bool ready = m_model->state() == CustomerListModel::State::Ready;
    m_state->setVisible(!ready || m_model->filtered().isEmpty());
    m_state->setProperty("role", ready || m_model->state() == CustomerListModel::State::Loading
                                     ? QStringLiteral("emptyBox")
                                     : QStringLiteral("error"));
    m_state->style()->unpolish(m_state);
    m_state->style()->polish(m_state);
    fillSuggestions();
    fillRows();
    fillPager();
}

void CustomersScreen::fillSuggestions()
{
    kit::clearLayout(m_suggestionList);
    m_suggestions->setVisible(m_model->searching());
    if (!m_model->searching())
        return;
    const QList<QJsonObject> found = m_model->suggestions();
    if (found.isEmpty()) {
        m_suggestionList->addWidget(makeLabel(m_model->noResultsText(), QStringLiteral("muted"), m_suggestions));
        return;
    }
    m_suggestionList->addWidget(makeLabel(m_model->suggestionHeader(), QStringLiteral("hint"), m_suggestions));
    for (const QJsonObject &customer : found) {
        const QString text = shownName(customer) + QStringLiteral("  ·  ") + displayedCode(customer);
        auto *pick = makeButton(text, QStringLiteral("menuItem"), m_suggestions);
        connect(pick, &QPushButton::clicked, this, [this, customer] {
            m_search->clear();
            openWorkspace(customer);
        });
        m_suggestionList->addWidget(pick);
    }
}

void CustomersScreen::fillRows()
{
    kit::clearLayout(m_rows);
    if (m_model->state() != CustomerListModel::State::Ready)
        return;
    QWidget *parent = m_state->parentWidget();
    const QLocale figures(QLocale::English, QLocale::UnitedStates);
    for (const QJsonObject &customer : m_model->pageRows()) {
        const QString id = customer.value(u"_id").toString();
        auto *row = new QPushButton(parent);
        row->setProperty("role", QStringLiteral("customerRow"));
        row->setCursor(Qt::PointingHandCursor);
        row->setAccessibleName(shownName(customer));
        row->setCheckable(true);
        row->setChecked(!id.isEmpty() && id == m_shownCustomer);
        row->setMinimumHeight(64);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 10, 14, 10);
        line->setSpacing(12);
        line->addWidget(kit::makeAvatar(customerInitials(customer.value(u"customerDisplayName").toString()), 38, row));
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        auto *nameLine = new QHBoxLayout;
        nameLine->setSpacing(8);
        auto *name = new core::ElidingLabel(shownName(customer), QStringLiteral("factValue"), row);
        nameLine->addWidget(name);
        // Beside the workspace the code moves under the name, so that the name keeps its room.
        QString contact = contactLine(customer);
        if (m_compact)
            contact = displayedCode(customer) + QStringLiteral(" · ") + contact;
        else
            nameLine->addWidget(makeLabel(displayedCode(customer), QStringLiteral("code"), row));
        nameLine->addStretch();
        text->addLayout(nameLine);
        text->addWidget(new core::ElidingLabel(contact, QStringLiteral("muted"), row));
        line->addLayout(text, 1);
        QBoxLayout *figure = m_compact ? static_cast<QBoxLayout *>(new QVBoxLayout) : new QHBoxLayout;
        figure->setSpacing(m_compact ? 4 : 12);
        figure->addWidget(statusBadge(customerStatus(customer), row), 0, Qt::AlignRight);
        const double owed = m_model->receivablesOf(id).receivables;
        if (owed > 0)
            figure->insertWidget(
                m_compact ? 1 : 0,
                makeLabel(QStringLiteral("AED ") + figures.toString(owed, 'f', 0), QStringLiteral("factValue"), row), 0,
                Qt::AlignRight);
        line->addLayout(figure);
        for (QLabel *label : row->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(row, &QPushButton::clicked, this, [this, customer] { openWorkspace(customer); });
        m_rows->addWidget(row);
    }
}

void CustomersScreen::openWorkspace(const QJsonObject &customer)
{
    m_workspaceModel->open(customer);
}

void CustomersScreen::arrange()
{
    const bool open = m_workspaceModel->isOpen();
    const bool beside = width() >= kSideBySide;
    m_listPane->setVisible(!open || beside);
    m_workspacePane->setVisible(open);
    if (open && beside) {
        m_workspacePane->setFixedWidth(std::clamp(width() * 56 / 100, 540, 760));
        m_workspacePane->layout()->setContentsMargins(0, 24, 24, 24);
    } else {
        m_workspacePane->setMinimumWidth(0);
        m_workspacePane->setMaximumWidth(QWIDGETSIZE_MAX);
        m_workspacePane->layout()->setContentsMargins(16, 16, 16, 16);
    }
    const bool compact = open && beside;
    m_heading->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_filters->setDirection(compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (compact != m_compact) {
        m_compact = compact;
        fillRows();
    }
}

void CustomersScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void CustomersScreen::fillPager()
{
    kit::clearLayout(m_pages);
    m_footer->setText(m_model->footerText());
    QWidget *parent = m_footer->parentWidget();
    for (int number : CustomerListModel::pageButtons(m_model->page(), m_model->pageCount())) {
        if (number == 0) {
            m_pages->addWidget(makeLabel(QStringLiteral("…"), QStringLiteral("muted"), parent));
            continue;
        }
        auto *button = makeButton(QString::number(number), QStringLiteral("pageButton"), parent);
        button->setCheckable(true);
        button->setChecked(number == m_model->page());
        button->setAccessibleName(QStringLiteral("Page ") + QString::number(number));
        connect(button, &QPushButton::clicked, m_model, [this, number] { m_model->setPage(number); });
        m_pages->addWidget(button);
    }
}

void CustomersScreen::exportCustomers()
{
    const QByteArray csv = m_model->exportCsv();
    if (csv.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Export"), QStringLiteral("No customers to export"));
        return;
    }
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), m_model->exportFileName(),
                                                      QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(csv);
}

} // namespace tamarel::sales
