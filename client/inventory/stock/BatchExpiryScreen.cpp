/*
 * Builds the batch and expiry list screen over a BatchExpiryModel. Three summary cards, a search
 * box and filter pills all set the model's search or filter. Each `changed` signal runs refresh,
 * which redraws the card figures, the checked card and pill, and the current page of rows through
 * showRows. The constructor draws once while the model is empty, then defers the first load and
 * the realtime subscription to the event loop.
 */
#include "inventory/stock/BatchExpiryScreen.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/BatchExpiryModel.h"
#include "inventory/stock/ListWiring.h"
#include "inventory/stock/RecordTable.h"
#include "inventory/stock/StockTexts.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/table/CellRoles.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/PillStrip.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

// Enumerators follow the order of the list built by columns(). `Item` is used to pick the column
// that stretches, so both must change together.
enum Column { Item, Code, Batch, Quantity, Expiry, Status, SourceGrn, Vendor };

const QList<std::pair<QString, QString>> &classes()
{
    // The first of each pair is the filter key compared with `expiryStatus`. The empty key means
    // no filter, so "All" is checked while the filter is empty.
    static const QList<std::pair<QString, QString>> list{{QString(), QStringLiteral("All")},
                                                         {QStringLiteral("soon"), QStringLiteral("Expiring Soon")},
                                                         {QStringLiteral("expired"), QStringLiteral("Expired")}};
    return list;
}

QString orDash(const QString &text)
{
    // Missing text shows as a dash so that blank cells stay visible.
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QList<RecordTable::Column> columns()
{
    return {
        {QStringLiteral("Item"),
         [](const QJsonObject &batch, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return batch.value(u"name").toString();
             // The item name is the only cell that asks the table for strong text.
             if (role == kit::StrongRole)
                 return true;
             return {};
         }},
        textColumn(QStringLiteral("Code"),
                   [](const QJsonObject &batch) { return batch.value(u"itemCode").toString(); }),
        textColumn(QStringLiteral("Batch No."),
                   [](const QJsonObject &batch) { return batch.value(u"batchNumber").toString(); }),
        textColumn(QStringLiteral("Qty"),
                   [](const QJsonObject &batch) {
                       // The quantity is read as a decimal and shown with the batch's own unit.
                       return quantityWithUnit(decimalOf(batch.value(u"qty")), batch.value(u"unit").toString());
                   }),
        textColumn(QStringLiteral("Expiry"),
                   [](const QJsonObject &batch) {
                       const QString date = batch.value(u"expiryDate").toString();
                       // A batch without an expiry date shows a dash instead of being passed to
                       // formatDate.
                       return date.isEmpty() ? QStringLiteral("—") : core::formatDate(date);
                   }),
        {QStringLiteral("Status"),
         [](const QJsonObject &batch, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return expiryLabel(batch);
             // The badge tone comes from the service's status key, while the text comes from
             // expiryLabel for the whole batch.
             if (role == kit::BadgeRole)
                 return expiryTone(batch.value(u"expiryStatus").toString());
             return {};
         }},
        textColumn(QStringLiteral("Source GRN"),
                   [](const QJsonObject &batch) { return orDash(batch.value(u"grnNumber").toString()); }),
        textColumn(QStringLiteral("Vendor"),
                   [](const QJsonObject &batch) { return orDash(batch.value(u"vendorName").toString()); }),
    };
}

} // namespace

BatchExpiryScreen::BatchExpiryScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new BatchExpiryModel(context, this))
    , m_rows(new RecordTable(columns(), this))
    , m_page(new kit::ListPage(
          QStringLiteral("Batch & Expiry"),
          QStringLiteral("Batch-tracked goods received via GRN — monitor expiry and traceability."), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    // The cards are indexed 0, 1 and 2 here and in refresh, so their order must stay Total,
    // Expiring and Expired.
    m_cards = {m_page->addCard(QStringLiteral("Total Batches")), m_page->addCard(QStringLiteral("Expiring ≤ 30d")),
               m_page->addCard(QStringLiteral("Expired"))};
    // Total always clears the filter. The other two cards toggle, so clicking an active card again
    // returns to all batches.
    connect(m_cards[0], &QPushButton::clicked, m_model, [this] { m_model->setFilter(QString()); });
    connect(m_cards[1], &QPushButton::clicked, m_model, [this] { m_model->toggleFilter(QStringLiteral("soon")); });
    connect(m_cards[2], &QPushButton::clicked, m_model, [this] { m_model->toggleFilter(QStringLiteral("expired")); });

    QLineEdit *search = m_page->addSearch(QStringLiteral("Search item, code, batch…"));
    connect(search, &QLineEdit::textChanged, m_model, &BatchExpiryModel::setSearch);
    // The pills are kept so that refresh can check the one that matches the filter, whichever
    // control set it.
    m_pills = addFilterPills(*m_page, *m_model, classes());

    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(Item);
    // Gives the model the singular and plural nouns it uses when the list counts its rows.
    m_model->setNoun(QStringLiteral("batch"), QStringLiteral("batches"));
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &BatchExpiryModel::setPage);

    connect(m_model, &BatchExpiryModel::changed, this, &BatchExpiryScreen::refresh);
    // The first draw runs before any data arrives, so the cards show zero and the state box shows
    // the loading text.
    refresh();
    // Runs after the constructor returns. Any event of these three types makes the model reload
    // the whole list.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe(
            {QStringLiteral("grns_updated"), QStringLiteral("adjustments_updated"), QStringLiteral("stocks_updated")});
    });
}

void BatchExpiryScreen::refresh()
{
    // The total counts every loaded batch, whatever the search or filter.
    m_page->setCardFigure(m_cards[0], QStringLiteral("Total Batches"), core::formatCount(m_model->records().size()));
    m_page->setCardFigure(m_cards[1], QStringLiteral("Expiring ≤ 30d"),
                          core::formatCount(m_model->countOf(QStringLiteral("soon"))));
    m_page->setCardFigure(m_cards[2], QStringLiteral("Expired"),
                          core::formatCount(m_model->countOf(QStringLiteral("expired"))));
    // The checked card mirrors the model's filter, so a pill click also moves the check to the
    // matching card.
    m_cards[0]->setChecked(m_model->filter().isEmpty());
    m_cards[1]->setChecked(m_model->filter() == u"soon");
    m_cards[2]->setChecked(m_model->filter() == u"expired");
    syncPills(*m_pills, classes(), m_model->filter());
    showRows(*m_page, *m_model, *m_rows,
             {QStringLiteral("Loading batches…"), QStringLiteral("Failed to load batch data"),
              QStringLiteral("No batches"),
              QStringLiteral("No batch-tracked stock. Enter a batch number when receiving goods in a GRN.")});
}

} // namespace tamarel::inventory
