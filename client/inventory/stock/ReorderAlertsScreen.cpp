/*
 * Builds the Reorder Alerts page on a list page: four summary cards, a search box, filter pills, a
 * paged table and a Create PO button on each row. The model holds all state. Cards, search, pills
 * and pager only call into it, and each changed signal runs refresh. Refresh redraws the card
 * figures, checked states, pills, rows and row buttons from the model. Loading and the realtime
 * subscription start on the event loop's next turn after construction, and narrow widths hide two
 * columns.
 */
#include "inventory/stock/ReorderAlertsScreen.h"

#include "core/money/MoneyText.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/ListWiring.h"
#include "inventory/stock/RecordTable.h"
#include "inventory/stock/ReorderAlertsModel.h"
#include "inventory/stock/StockTexts.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/table/CellRoles.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/PillStrip.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

// The enum's order must match the order of the list that columns() returns, because its values are
// used as column indexes for stretching, sizing, hiding and placing buttons.
enum Column { Item, Code, OnHand, Reorder, Shortfall, Status, Action };

// Below this width the code and reorder point columns make way.
constexpr int kAllColumns = 900;

const QList<std::pair<QString, QString>> &classes()
{
    // An empty key stands for All. The other keys are the `status` values that accepts compares
    // against the filter.
    static const QList<std::pair<QString, QString>> list{{QString(), QStringLiteral("All")},
                                                         {QStringLiteral("out"), QStringLiteral("Out of Stock")},
                                                         {QStringLiteral("low_stock"), QStringLiteral("Low Stock")}};
    return list;
}

QList<RecordTable::Column> columns()
{
    return {
        {QStringLiteral("Item"),
         [](const QJsonObject &item, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return item.value(u"name").toString();
             // Only the item name is marked strong; the other roles are empty.
             if (role == kit::StrongRole)
                 return true;
             return {};
         }},
        textColumn(QStringLiteral("Code"), [](const QJsonObject &item) { return item.value(u"item_code").toString(); }),
        textColumn(QStringLiteral("Qty on Hand"),
                   [](const QJsonObject &item) {
                       return quantityWithUnit(decimalOf(item.value(u"quantity")), item.value(u"unit").toString());
                   }),
        textColumn(QStringLiteral("Reorder Point"),
                   [](const QJsonObject &item) { return quantityText(decimalOf(item.value(u"reorderPoint"))); }),
        {QStringLiteral("Shortfall"),
         [](const QJsonObject &item, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return quantityText(decimalOf(item.value(u"shortfall")));
             // Every shortfall is drawn in the red tone, whatever its size.
             if (role == kit::ToneRole)
                 return QStringLiteral("red");
             return {};
         }},
        {QStringLiteral("Status"),
         [](const QJsonObject &item, int role) -> QVariant {
             // The status key supplies both the label text and the badge tone through the shared
             // summary-class helpers.
             const QString key = item.value(u"status").toString();
             if (role == Qt::DisplayRole)
                 return summaryClassLabel(key);
             if (role == kit::BadgeRole)
                 return summaryClassTone(key);
             return {};
         }},
        {QString(), [](const QJsonObject &, int) -> QVariant { return {}; }},
    };
}

} // namespace

ReorderAlertsScreen::ReorderAlertsScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new ReorderAlertsModel(context, this))
    , m_rows(new RecordTable(columns(), this))
    , m_page(new kit::ListPage(QStringLiteral("Reorder Alerts"),
                               QStringLiteral("Items at or below their reorder point — restock to avoid stockouts."),
                               this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    // The order of the captions fixes m_cards indexes 0 to 3, which the connects below and refresh
    // rely on.
    for (const QString &caption : {QStringLiteral("Out of Stock"), QStringLiteral("Low Stock"),
                                   QStringLiteral("Items to Reorder"), QStringLiteral("Est. Refill Cost")}) {
        QPushButton *card = m_page->addCard(caption);
        m_cards.append(card);
    }
    // Toggle: clicking Out of Stock while it already filters goes back to everything.
    connect(m_cards[0], &QPushButton::clicked, m_model, [this] { m_model->toggleFilter(QStringLiteral("out")); });
    connect(m_cards[1], &QPushButton::clicked, m_model, [this] { m_model->toggleFilter(QStringLiteral("low_stock")); });
    // Items to Reorder always clears the filter instead of toggling it.
    connect(m_cards[2], &QPushButton::clicked, m_model, [this] { m_model->setFilter(QString()); });
    // The refill cost card only shows a figure; it is not checkable and nothing is connected to
    // its click.
    m_cards[3]->setCheckable(false);

    QLineEdit *search = m_page->addSearch(QStringLiteral("Search items…"));
    // Every keystroke narrows the list through setSearch.
    connect(search, &QLineEdit::textChanged, m_model, &ReorderAlertsModel::setSearch);
    // The pills use the same keys as classes(); refresh keeps them in line with the model's
    // filter.
    m_pills = addFilterPills(*m_page, *m_model, classes());

    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(Item);
    table->horizontalHeader()->setSectionResizeMode(Action, QHeaderView::Fixed);
    // The button column keeps a fixed width of 110 instead of sharing stretch with the data
    // columns.
    table->horizontalHeader()->resizeSection(Action, 110);
    m_model->setNoun(QStringLiteral("item"), QStringLiteral("items"));
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &ReorderAlertsModel::setPage);

    connect(m_model, &ReorderAlertsModel::changed, this, &ReorderAlertsScreen::refresh);
    // The first refresh draws the cards and table in the model's starting state before any reply
    // arrives.
    refresh();
    // The zero-delay timer runs load after the constructor returns. With m_model as context, the
    // call is dropped if the model is destroyed first.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        // Any of these messages makes the model reload while it lives.
        m_model->subscribe(
            {QStringLiteral("stocks_updated"), QStringLiteral("adjustments_updated"), QStringLiteral("grns_updated")});
    });
}

void ReorderAlertsScreen::refresh()
{
    const QString out = QStringLiteral("out"), low = QStringLiteral("low_stock");
    // The card figures count all loaded records, so they stay the same when a search or filter
    // narrows the table.
    m_page->setCardFigure(m_cards[0], QStringLiteral("Out of Stock"), core::formatCount(m_model->countOf(out)));
    m_page->setCardFigure(m_cards[1], QStringLiteral("Low Stock"), core::formatCount(m_model->countOf(low)));
    m_page->setCardFigure(m_cards[2], QStringLiteral("Items to Reorder"), core::formatCount(m_model->records().size()));
    m_page->setCardFigure(m_cards[3], QStringLiteral("Est. Refill Cost"), core::formatAed(m_model->refillCost()));
    // The checked states follow the filter, so a toggled or cleared filter shows on the cards.
    // With "", "out" or "low_stock" exactly one of the three cards is checked.
    m_cards[0]->setChecked(m_model->filter() == out);
    m_cards[1]->setChecked(m_model->filter() == low);
    m_cards[2]->setChecked(m_model->filter().isEmpty());
    syncPills(*m_pills, classes(), m_model->filter());
    // Four texts for the list's states: loading, failure, empty heading, and empty detail from
    // emptyText.
    showRows(*m_page, *m_model, *m_rows,
             {QStringLiteral("Loading stock data…"), QStringLiteral("Failed to load stock data"),
              QStringLiteral("No items need reordering"), m_model->emptyText()});
    // Runs after showRows so the buttons are made for the rows now in the table.
    fillActions();
}

void ReorderAlertsScreen::fillActions()
{
    kit::DataTable *table = m_page->table();
    // One button cell is made for each row currently in the table.
    for (int row = 0; row < m_rows->rowCount(); ++row) {
        // The record is captured by value, so the button still opens its own item after the rows
        // change.
        const QJsonObject item = m_rows->record(row);
        auto *cell = kit::makePlain(table);
        auto *line = new QHBoxLayout(cell);
        line->setContentsMargins(4, 0, 8, 0);
        auto *create = kit::makeButton(QStringLiteral("Create PO"), QStringLiteral("tableLink"), cell);
        connect(create, &QPushButton::clicked, m_model, [this, item] { m_model->createPurchaseOrder(item); });
        line->addWidget(create);
        // setIndexWidget gives the cell to the view, which then manages its lifetime.
        table->setIndexWidget(m_rows->index(row, Action), cell);
    }
}

void ReorderAlertsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // For example, a width of 899 hides Code and Reorder Point, and 900 shows them.
    const bool narrow = width() < kAllColumns;
    m_page->table()->setColumnHidden(Code, narrow);
    m_page->table()->setColumnHidden(Reorder, narrow);
}

} // namespace tamarel::inventory
