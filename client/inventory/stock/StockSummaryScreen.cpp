/*
 * Builds the Stock Summary page and keeps it in step with its model. The constructor wires a seed
 * button, one card for the total, one per stock class and one for stock value, a search box,
 * filter pills, the item table and a docked side panel that opens on a row click. Each changed
 * signal from the model runs refresh. refresh rewrites the card figures and checked states, the
 * pills, the seed button and the rows, and passes new figures to the panel when it is open.
 * Loading and the realtime subscription begin on the first event-loop turn after construction.
 * resizeEvent hides three columns on narrow widths.
 */
#include "inventory/stock/StockSummaryScreen.h"

#include "core/money/MoneyText.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/ListWiring.h"
#include "inventory/stock/RecordTable.h"
#include "inventory/stock/StockItemPanel.h"
#include "inventory/stock/StockItemPanelModel.h"
#include "inventory/stock/StockSummaryModel.h"
#include "inventory/stock/StockTexts.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/page/PageHeading.h"
#include "kit/table/CellRoles.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/PillStrip.h"

#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

// The order must match the list that columns() returns, because stretchColumn and resizeEvent
// address columns by these values.
enum Column { Code, Name, OnHand, Committed, Available, Reorder, Value, Status };

// Below this width the committed, reorder and value columns make way.
constexpr int kAllColumns = 900;
// Width the item panel is docked at.
constexpr int kPanelWidth = 440;

// The first entry, with its empty key, stands for "All". The card loops start at index 1 because
// the Total Items card clears the filter instead of toggling a class.
const QList<std::pair<QString, QString>> &classes()
{
    static const QList<std::pair<QString, QString>> list{{QString(), QStringLiteral("All")},
                                                         {QStringLiteral("in_stock"), QStringLiteral("In Stock")},
                                                         {QStringLiteral("low_stock"), QStringLiteral("Low Stock")},
                                                         {QStringLiteral("out"), QStringLiteral("Out of Stock")}};
    return list;
}

// Bare figure without a unit, e.g. 2.5 becomes "2.5".
QString quantityOf(const QJsonObject &item, const char16_t *field)
{
    return quantityText(decimalOf(item.value(field)));
}

// The model is captured by reference for the hover text. m_model is declared before m_rows, so it
// is already built when the constructor calls this function.
QList<RecordTable::Column> columns(const StockSummaryModel &model)
{
    return {
        {QStringLiteral("Code"),
         [](const QJsonObject &item, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return item.value(u"item_code").toString();
             if (role == kit::StrongRole)
                 return true;
             return {};
         }},
        {QStringLiteral("Name"),
         [](const QJsonObject &item, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return item.value(u"name").toString();
             if (role == kit::SubtextRole)
                 return item.value(u"categoryName").toString();
             return {};
         }},
        {QStringLiteral("On hand"),
         [&model](const QJsonObject &item, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return quantityWithUnit(decimalOf(item.value(u"quantity")), item.value(u"unit").toString());
             // Where it is kept: the count under the figure, the names on hover.
             const qsizetype places = item.value(u"warehouseStock").toObject().size();
             if (role == kit::SubtextRole && places > 1)
                 return QStringLiteral("in %1 warehouses").arg(places);
             if (role == Qt::ToolTipRole)
                 return model.warehouseText(item);
             return {};
         }},
        textColumn(QStringLiteral("Committed"), [](const QJsonObject &item) { return quantityOf(item, u"committed"); }),
        {QStringLiteral("Available"),
         [](const QJsonObject &item, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return quantityOf(item, u"available");
             // Only a figure below zero is tinted red. Zero stays plain.
             if (role == kit::ToneRole && decimalOf(item.value(u"available")) < 0)
                 return QStringLiteral("red");
             return {};
         }},
        textColumn(QStringLiteral("Reorder"),
                   [](const QJsonObject &item) {
                       const double point = decimalOf(item.value(u"reorderPoint"));
                       // A reorder point of 0 is shown as "—", which agrees with summaryClass
                       // ignoring any r ≤ 0.
                       return point == 0 ? QStringLiteral("—") : quantityText(point);
                   }),
        textColumn(QStringLiteral("Value"),
                   [](const QJsonObject &item) { return core::formatAed(decimalOf(item.value(u"stockValue"))); }),
        {QStringLiteral("Status"),
         [](const QJsonObject &item, int role) -> QVariant {
             // A missing or unknown status key reads "In Stock" with the green tone.
             const QString key = item.value(u"status").toString();
             if (role == Qt::DisplayRole)
                 return summaryClassLabel(key);
             if (role == kit::BadgeRole)
                 return summaryClassTone(key);
             return {};
         }},
    };
}

} // namespace

StockSummaryScreen::StockSummaryScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new StockSummaryModel(context, this))
    , m_rows(new RecordTable(columns(*m_model), this))
    , m_page(new kit::ListPage(QStringLiteral("Stock Summary"),
                               QStringLiteral("Real-time overview of all inventory levels"), this))
    , m_panel(new StockItemPanel(context, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    m_seed = m_page->heading()->addButton(QStringLiteral("Seed Warehouses"));
    m_seed->setToolTip(QStringLiteral("Seed per-warehouse breakdown from current stock into the default warehouse"));
    connect(m_seed, &QPushButton::clicked, m_model, &StockSummaryModel::seedWarehouses);

    QPushButton *total = m_page->addCard(QStringLiteral("Total Items"));
    // Total Items always clears the filter. Each class card toggles its own key.
    connect(total, &QPushButton::clicked, m_model, [this] { m_model->setFilter(QString()); });
    m_cards.append(total);
    for (int i = 1; i < classes().size(); ++i) {
        QPushButton *card = m_page->addCard(classes()[i].second);
        // The key is copied into the lambda so that each card keeps its own class.
        connect(card, &QPushButton::clicked, m_model, [this, key = classes()[i].first] { m_model->toggleFilter(key); });
        m_cards.append(card);
    }
    m_value = m_page->addCard(QStringLiteral("Total Stock Value"));
    // Stock value is only a figure, not a filter, so this card cannot be checked.
    m_value->setCheckable(false);

    QLineEdit *search = m_page->addSearch(QStringLiteral("Search by name or code…"));
    connect(search, &QLineEdit::textChanged, m_model, &StockSummaryModel::setSearch);
    m_pills = addFilterPills(*m_page, *m_model, classes());

    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(Name);
    m_model->setNoun(QStringLiteral("item"), QStringLiteral("items"));
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &StockSummaryModel::setPage);

    // The row index is resolved through m_rows, so the panel gets the record shown on that row of
    // the current page.
    connect(table, &kit::DataTable::rowClicked, this, [this](int row, int) { m_panel->open(m_rows->record(row)); });
    m_panel->dock(kPanelWidth);
    // The panel stays hidden until a row is clicked. Its close request and Escape both only hide
    // it, keeping the item loaded.
    m_panel->hide();
    connect(m_panel, &kit::DetailDrawer::closeRequested, m_panel, &QWidget::hide);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works only while focus is inside this screen.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, m_panel, &QWidget::hide);

    connect(m_model, &StockSummaryModel::changed, this, &StockSummaryScreen::refresh);
    // Runs once before any data arrives, so the cards and table start in their loading state.
    refresh();
    // Deferred to the event loop so the constructor and its caller finish before the first request
    // goes out.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        // Each topic changes quantities, commitments or warehouse names shown here, and the model
        // is subscribed to all of them.
        m_model->subscribe({QStringLiteral("stocks_updated"), QStringLiteral("adjustments_updated"),
                            QStringLiteral("grns_updated"), QStringLiteral("warehouses_updated"),
                            QStringLiteral("sales_orders_updated"), QStringLiteral("purchase_orders_updated")});
    });
}

void StockSummaryScreen::refresh()
{
    // The names are pushed on every refresh so the panel maps warehouse ids with the latest list.
    m_panel->model()->setWarehouseNames(m_model->warehouseNames());
    // A reload (realtime or a seed) brings the open item's new figures.
    if (m_panel->isVisible())
        m_panel->model()->update(m_model->record(m_panel->model()->itemId()));
    m_page->setCardFigure(m_cards[0], QStringLiteral("Total Items"), core::formatCount(m_model->records().size()));
    // Total Items shows as checked only while no class filter is set.
    m_cards[0]->setChecked(m_model->filter().isEmpty());
    for (int i = 1; i < classes().size(); ++i) {
        m_page->setCardFigure(m_cards[i], classes()[i].second, core::formatCount(m_model->countOf(classes()[i].first)));
        m_cards[i]->setChecked(m_model->filter() == classes()[i].first);
    }
    m_page->setCardFigure(m_value, QStringLiteral("Total Stock Value"), core::formatAed(m_model->totalValue()));
    syncPills(*m_pills, classes(), m_model->filter());
    kit::setButtonText(m_seed, m_model->seeding() ? QStringLiteral("Seeding…") : QStringLiteral("Seed Warehouses"));
    // The button stays disabled for as long as seedWarehouses has a request pending.
    m_seed->setEnabled(!m_model->seeding());
    showRows(*m_page, *m_model, *m_rows,
             {QStringLiteral("Loading stock data…"), QStringLiteral("Failed to load stock data"),
              QStringLiteral("No items found"), QStringLiteral("Try adjusting your search or filter.")});
}

void StockSummaryScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // For example, a width of 850 hides Committed, Reorder and Value. At 900 or more, all eight
    // columns show.
    const bool narrow = width() < kAllColumns;
    for (const int column : {Committed, Reorder, Value})
        m_page->table()->setColumnHidden(column, narrow);
}

} // namespace tamarel::inventory
