/*
 * Builds the inventory list screen from a list page with heading buttons, five figure cards, a
 * search box, filter pills, a data table, a pager and an item detail drawer. All of them are fed
 * by an ItemCatalogueModel. User actions go to the model, and every changed signal from it runs
 * refresh(), which redraws figures, pills, state box, table rows and pager. Records asked for by
 * the route are fetched and opened in the drawer when they arrive. Import runs through a CSV modal
 * made on first use.
 */
#include "inventory/items/ItemsScreen.h"

#include "app/ClientContext.h"
#include "app/routes/RoutePattern.h"
#include "app/search/AskedRecord.h"
#include "core/csv/CsvImportModal.h"
#include "core/csv/CsvImportModel.h"
#include "core/dialog/ModalOverlay.h"
#include "inventory/items/ItemCatalogueModel.h"
#include "inventory/items/ItemDetailDrawer.h"
#include "inventory/items/ItemImport.h"
#include "inventory/items/ItemListTable.h"
#include "kit/files/SaveExport.h"
#include "kit/list/FigureCard.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/list/StateBox.h"
#include "kit/page/PageHeading.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/PillStrip.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

ItemsScreen::ItemsScreen(app::ClientContext &context, const app::RouteMatch &match)
    : ItemsScreen(context)
{
    // The routed constructor first runs the plain one, then remembers each asked id in m_asked so
    // the fetched item opens the drawer instead of only updating it.
    app::openAskedRecords(context.navigator, match, this, [this](const QString &id) {
        m_asked = id;
        m_model->fetchItem(id);
    });
}

ItemsScreen::ItemsScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new ItemCatalogueModel(context, this))
    , m_rows(new ItemListTable(this))
    , m_page(new kit::ListPage(QStringLiteral("Inventory"), QString(), this))
    , m_detail(new ItemDetailDrawer(context, this))
    , m_importModel(new core::csv::CsvImportModel(context.service, itemImportTarget(), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);
    m_header = m_page->heading()->subtitle();
    auto *exportButton = m_page->heading()->addButton(QStringLiteral("Export"));
    auto *importButton = m_page->heading()->addButton(QStringLiteral("Import"));
    auto *add = m_page->heading()->addButton(QStringLiteral("New item"), QStringLiteral("primary"));
    // The captions' order fixes the m_figures indexes 0 through 4 that refresh() fills.
    for (const QString &caption :
         {QStringLiteral("Total SKUs"), QStringLiteral("In stock"), QStringLiteral("Low stock"),
          QStringLiteral("Out of stock"), QStringLiteral("Portfolio value")})
        m_figures << m_page->addFigure(caption);

    QLineEdit *search = m_page->addSearch(QStringLiteral("Search name, code, brand…"));
    // Pills are added in tabs() order, the same order refresh() indexes them by.
    for (const QString &tab : ItemCatalogueModel::tabs()) {
        QPushButton *pill = m_page->pills()->addPill(ItemCatalogueModel::tabLabel(tab), QStringLiteral("filterPill"));
        connect(pill, &QPushButton::clicked, m_model, [this, tab] { m_model->setTab(tab); });
    }
    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(ItemListTable::Item, 200);
    connect(table, &kit::DataTable::rowClicked, this, [this](int row, int) { m_detail->open(m_rows->item(row)); });
    m_detail->dock(520);
    m_detail->hide();
    connect(m_detail, &kit::DetailDrawer::closeRequested, m_detail, &QWidget::hide);
    connect(m_detail, &ItemDetailDrawer::editRequested, m_model, &ItemCatalogueModel::editItem);
    // After a stock change the list reloads and the drawer's item is fetched again, which reaches
    // the drawer through update().
    connect(m_detail, &ItemDetailDrawer::stockChanged, m_model, [this] {
        m_model->load();
        m_model->fetchItem(m_detail->itemId());
    });
    connect(m_model, &ItemCatalogueModel::itemFetched, this, [this](const QJsonObject &item) {
        // Any fetched item other than the one asked for only refreshes the drawer; the asked one
        // clears m_asked and opens it.
        if (item.value(u"_id").toString() != m_asked) {
            m_detail->update(item);
            return;
        }
        m_asked.clear();
        m_detail->open(item);
    });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape fires only while focus is in this screen or its children, and reloads the list after
    // closing the drawer.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!m_detail->isVisible())
            return;
        m_detail->hide();
        m_model->load();
    });
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &ItemCatalogueModel::setPage);

    connect(add, &QPushButton::clicked, m_model, &ItemCatalogueModel::newItem);
    connect(exportButton, &QPushButton::clicked, this, &ItemsScreen::exportItems);
    connect(importButton, &QPushButton::clicked, this, [this] {
        // The modal is made once, parented to the window, and reused on later clicks.
        if (!m_import)
            m_import = new core::csv::CsvImportModal(*m_importModel, window());
        m_import->open();
    });
    connect(m_importModel, &core::csv::CsvImportModel::completed, m_model, &ItemCatalogueModel::load);
    connect(search, &QLineEdit::textChanged, m_model, &ItemCatalogueModel::setSearch);
    connect(m_model, &ItemCatalogueModel::changed, this, &ItemsScreen::refresh);
    refresh();
    // Deferred to the event loop so the first load and subscription start after construction has
    // finished.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe();
    });
}

void ItemsScreen::refresh()
{
    m_header->setText(m_model->headerLine());
    m_figures[0]->setFigure(m_model->totalSkus());
    m_figures[1]->setFigure(m_model->inStock(), m_model->inStockShare());
    m_figures[2]->setFigure(m_model->lowStock(), QStringLiteral("needs reorder"));
    m_figures[3]->setFigure(m_model->outOfStock(), m_model->outShare());
    m_figures[4]->setFigure(m_model->portfolioValue());
    const QStringList tabs = ItemCatalogueModel::tabs();
    for (int i = 0; i < tabs.size(); ++i) {
        m_page->pills()->setPillText(i, ItemCatalogueModel::tabLabel(tabs[i]) + QStringLiteral(" (") +
                                            QString::number(m_model->countIn(tabs[i])) + u')');
        m_page->pills()->pill(i)->setChecked(tabs[i] == m_model->tab());
    }

    // The state box text is chosen first; it shows only when the row list below is empty.
    const ItemListLoader &loader = m_model->loader();
    if (loader.loading())
        m_page->state()->showLoading(QStringLiteral("Loading inventory…"));
    else if (!loader.error().isEmpty())
        m_page->state()->showFailed(QStringLiteral("Failed to load items\n") + loader.error());
    else
        m_page->state()->showEmpty(QStringLiteral("No items match"), QStringLiteral("Adjust filters or clear search"));
    // While loading, the table is cleared even if earlier rows exist, so the loading text shows.
    const QList<QJsonObject> rows = loader.loading() ? QList<QJsonObject>{} : m_model->pageRows();
    m_rows->setRows(rows);
    m_page->showState(rows.isEmpty());
    // The pager is hidden while loading or after an error; otherwise it gets the model's paging
    // and showing text.
    if (loader.loading() || !loader.error().isEmpty())
        m_page->pager()->hide();
    else
        m_page->pager()->show(m_model->paging(), m_model->showingText());
}

void ItemsScreen::exportItems()
{
    const QByteArray csv = m_model->exportCsv();
    // An empty CSV from the model shows a notice instead of a save dialog.
    if (csv.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Export"), QStringLiteral("No items to export"));
        return;
    }
    kit::saveExport(this, csv, m_model->exportFileName());
}

} // namespace tamarel::inventory
