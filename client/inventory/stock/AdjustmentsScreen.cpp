/*
 * Shows the stock adjustments page: summary cards, a search box, type pills and a table fed by
 * AdjustmentsModel through a RecordTable. The pills and the search change the model, the model's
 * changed signal runs refresh, and refresh rewrites the cards, pills and rows. New adjustments go
 * through an AdjustmentDraft and a dialog built on first use, and a successful save reloads the
 * model. The first load and the subscription wait for the event loop, and a narrow width hides
 * three columns.
 */
#include "inventory/stock/AdjustmentsScreen.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/AdjustmentDialog.h"
#include "inventory/stock/AdjustmentDraft.h"
#include "inventory/stock/AdjustmentsModel.h"
#include "inventory/stock/ListWiring.h"
#include "inventory/stock/RecordTable.h"
#include "inventory/stock/StockTexts.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/page/PageHeading.h"
#include "kit/table/CellRoles.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/PillStrip.h"

#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

// Column indexes. Their order must match the list that columns() returns, since stretchColumn and
// resizeEvent use them to address table columns.
enum Column { Type, Item, Reason, Quantity, Before, After, Date, Reference };

// Below this width the before, after and reference columns make way.
constexpr int kAllColumns = 940;

const QList<std::pair<QString, QString>> &types()
{
    // An empty key means no type filter. Transfers have no pill of their own and show only under
    // All.
    static const QList<std::pair<QString, QString>> list{{QString(), QStringLiteral("All")},
                                                         {QStringLiteral("increase"), QStringLiteral("Increases")},
                                                         {QStringLiteral("decrease"), QStringLiteral("Decreases")}};
    return list;
}

QString toneOf(const QJsonObject &adjustment)
{
    const QString type = adjustment.value(u"type").toString();
    // Increases are green, transfers blue and every other type red. The Type and Qty columns both
    // use this.
    return type == u"increase"   ? QStringLiteral("green")
           : type == u"transfer" ? QStringLiteral("blue")
                                 : QStringLiteral("red");
}

QList<RecordTable::Column> columns()
{
    return {
        {QStringLiteral("Type"),
         [](const QJsonObject &adjustment, int role) -> QVariant {
             const QString type = adjustment.value(u"type").toString();
             if (role == Qt::DisplayRole)
                 return type == u"increase"   ? QStringLiteral("↑")
                        : type == u"transfer" ? QStringLiteral("⇄")
                                              : QStringLiteral("↓");
             if (role == Qt::ToolTipRole || role == Qt::AccessibleTextRole)
                 return type;
             if (role == kit::ToneRole)
                 return toneOf(adjustment);
             return {};
         }},
        {QStringLiteral("Item"),
         [](const QJsonObject &adjustment, int role) -> QVariant {
             if (role == Qt::DisplayRole) {
                 const QString name = adjustment.value(u"itemName").toString();
                 // Falls back to the item id when the row carries no item name.
                 return name.isEmpty() ? adjustment.value(u"itemId").toString() : name;
             }
             if (role == kit::SubtextRole)
                 return adjustment.value(u"itemCode").toString();
             return {};
         }},
        textColumn(QStringLiteral("Reason"),
                   [](const QJsonObject &adjustment) { return reasonLabel(adjustment.value(u"reason").toString()); }),
        {QStringLiteral("Qty"),
         [](const QJsonObject &adjustment, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return signedQuantity(adjustment);
             if (role == kit::ToneRole)
                 return toneOf(adjustment);
             if (role == kit::StrongRole)
                 return true;
             return {};
         }},
        textColumn(
            QStringLiteral("Before"),
            [](const QJsonObject &adjustment) { return quantityText(decimalOf(adjustment.value(u"previousQty"))); }),
        textColumn(QStringLiteral("After"),
                   [](const QJsonObject &adjustment) { return quantityText(decimalOf(adjustment.value(u"newQty"))); }),
        textColumn(QStringLiteral("Date"),
                   [](const QJsonObject &adjustment) {
                       const QString date = adjustment.value(u"adjustedAt").toString();
                       // A missing date shows a dash; otherwise formatDate renders it.
                       return date.isEmpty() ? QStringLiteral("—") : core::formatDate(date);
                   }),
        textColumn(QStringLiteral("Ref"),
                   [](const QJsonObject &adjustment) {
                       const QString reference = adjustment.value(u"reference").toString();
                       return reference.isEmpty() ? QStringLiteral("—") : reference;
                   }),
    };
}

} // namespace

AdjustmentsScreen::AdjustmentsScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new AdjustmentsModel(context, this))
    , m_draft(new AdjustmentDraft(context, this))
    , m_rows(new RecordTable(columns(), this))
    , m_page(new kit::ListPage(QStringLiteral("Stock Adjustments"),
                               QStringLiteral("Manually adjust stock quantities with a reason"), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    auto *add = m_page->heading()->addButton(QStringLiteral("New Adjustment"), QStringLiteral("primary"));
    // The dialog, and with it the draft's first start, is created only when this button is first
    // pressed.
    connect(add, &QPushButton::clicked, this, [this] { dialog()->open(); });
    for (const QString &caption :
         {QStringLiteral("Total Adjustments"), QStringLiteral("Stock Added"), QStringLiteral("Stock Removed")}) {
        QPushButton *card = m_page->addCard(caption);
        // The cards only show figures and are not filters, so they are made not checkable.
        card->setCheckable(false);
        m_cards.append(card);
    }
    QLineEdit *search = m_page->addSearch(QStringLiteral("Search items…"));
    connect(search, &QLineEdit::textChanged, m_model, &AdjustmentsModel::setSearch);
    m_pills = new kit::PillStrip;
    for (const auto &[key, label] : types()) {
        QPushButton *pill = m_pills->addPill(label, QStringLiteral("pill"));
        connect(pill, &QPushButton::clicked, m_model, [this, key] { m_model->setType(key); });
    }
    m_page->addToFilters(m_pills);

    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(Item);
    m_model->setNoun(QStringLiteral("adjustment"), QStringLiteral("adjustments"));
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &AdjustmentsModel::setPage);
    // A saved adjustment reloads the list; the dialog closes on the same signal.
    connect(m_draft, &AdjustmentDraft::saved, m_model, &AdjustmentsModel::load);

    connect(m_model, &AdjustmentsModel::changed, this, &AdjustmentsScreen::refresh);
    refresh();
    // A zero timer defers the first request until control returns to the event loop. The model is
    // the connection's context, so the call is dropped if the model is destroyed first.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe({QStringLiteral("adjustments_updated")});
    });
}

AdjustmentDialog *AdjustmentsScreen::dialog()
{
    // Built on first use and parented to the screen, so later calls reuse the same dialog and
    // draft.
    if (!m_dialog)
        m_dialog = new AdjustmentDialog(*m_draft, this);
    return m_dialog;
}

void AdjustmentsScreen::refresh()
{
    // Total uses the service's count, while Added and Removed are counted over the rows the model
    // currently holds.
    m_page->setCardFigure(m_cards[0], QStringLiteral("Total Adjustments"), core::formatCount(m_model->total()));
    m_page->setCardFigure(m_cards[1], QStringLiteral("Stock Added"),
                          core::formatCount(m_model->countOf(QStringLiteral("increase"))));
    m_page->setCardFigure(m_cards[2], QStringLiteral("Stock Removed"),
                          core::formatCount(m_model->countOf(QStringLiteral("decrease"))));
    // Checks the pill whose key equals the model's current filter.
    syncPills(*m_pills, types(), m_model->filter());
    showRows(*m_page, *m_model, *m_rows,
             {QStringLiteral("Loading adjustments…"), QStringLiteral("Failed to load adjustments"),
              QStringLiteral("No adjustments yet"),
              QStringLiteral("Create an adjustment to manually update stock quantities.")});
}

void AdjustmentsScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At a width of 900 pixels, below 940, the Before, After and Ref columns are hidden; at 940 or
    // more all eight columns show.
    const bool narrow = width() < kAllColumns;
    for (const int column : {Before, After, Reference})
        m_page->table()->setColumnHidden(column, narrow);
}

} // namespace tamarel::inventory
