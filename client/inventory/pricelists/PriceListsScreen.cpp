/*
 * Builds the "Price Lists" page: a ListPage with three summary cards and a RecordTable whose
 * columns read each price-list JSON object, all redrawn from PriceListsModel's changed() signal.
 * Clicking a row opens a PriceListDetails dialog, which is created on the first click and reused
 * afterwards; it lists the list's facts and overrides and offers Edit and Delete through the same
 * model. The first load and the subscription to "price_lists_updated" are deferred to the event
 * loop, after construction ends.
 */
#include "inventory/pricelists/PriceListsScreen.h"

#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "inventory/items/StockStatus.h"
#include "inventory/pricelists/PriceListsModel.h"
#include "inventory/stock/ListWiring.h"
#include "inventory/stock/RecordTable.h"
#include "kit/dialog/Dialog.h"
#include "kit/list/ListPage.h"
#include "kit/list/Pager.h"
#include "kit/page/PageHeading.h"
#include "kit/table/CellRoles.h"
#include "kit/table/DataTable.h"
#include "kit/widgets/Controls.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

// The order must match the entries of columns() below; Name also picks the column that stretches.
enum Column { Name, Currency, Adjustment, Items, Validity, Status };

QString itemCount(const QJsonObject &list)
{
    const qsizetype count = list.value(u"items").toArray().size();
    // No overrides leaves the cell blank; 1 gives "1 item" and 3 gives "3 items".
    return count == 0 ? QString() : QStringLiteral("%1 %2").arg(count).arg(count == 1 ? u"item" : u"items");
}

QString dateOrDash(const QString &date)
{
    // Used by the details facts, where an unset date shows as a dash, while the table's validity
    // text uses ∞.
    return date.isEmpty() ? QStringLiteral("—") : core::formatDate(date);
}

QList<RecordTable::Column> columns()
{
    // Name is a custom cell: bold, tagged DEFAULT only on the default list, with the description
    // as subtext. The rest are plain text columns, and the currency falls back to AED, as the
    // adjustment text does.
    return {
        {QStringLiteral("Name"),
         [](const QJsonObject &list, int role) -> QVariant {
             if (role == Qt::DisplayRole)
                 return list.value(u"name").toString();
             if (role == kit::StrongRole)
                 return true;
             if (role == kit::TagRole && list.value(u"isDefault").toBool())
                 return QStringLiteral("DEFAULT");
             if (role == kit::SubtextRole)
                 return list.value(u"description").toString();
             return {};
         }},
        textColumn(QStringLiteral("Currency"),
                   [](const QJsonObject &list) { return list.value(u"currency").toString(QStringLiteral("AED")); }),
        textColumn(QStringLiteral("Adjustment"), &PriceListsModel::adjustmentText),
        textColumn(QStringLiteral("Items"), &itemCount),
        textColumn(QStringLiteral("Validity"), &PriceListsModel::validityText),
        statusColumn(),
    };
}

} // namespace

// The dialog and this object are both parented to owner, so they live as long as the screen. The
// button handlers act on whichever list m_id names at click time.
PriceListDetails::PriceListDetails(PriceListsModel &model, QWidget *owner)
    : QObject(owner)
    , m_model(model)
    , m_dialog(new kit::Dialog(owner, QString(), 480))
    , m_content(new QVBoxLayout)
{
    m_dialog->body()->addLayout(m_content);
    auto *close = m_dialog->addButton(QStringLiteral("Close"), QStringLiteral("ghost"));
    m_delete = m_dialog->addButton(QStringLiteral("Delete"), QStringLiteral("danger"));
    auto *edit = m_dialog->addButton(QStringLiteral("Edit"), QStringLiteral("primary"));
    connect(close, &QPushButton::clicked, m_dialog, &kit::Dialog::close);
    connect(edit, &QPushButton::clicked, this, [this] {
        m_dialog->close();
        m_model.editList(m_id);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] { m_model.deleteList(m_id); });
    // Every model change re-reads the busy state for the shown id. A delete started here shows
    // "Deleting…", and a failed one turns the button back on.
    connect(&m_model, &PriceListsModel::changed, this, [this] {
        const bool busy = m_model.deleting(m_id);
        kit::setButtonText(m_delete, busy ? QStringLiteral("Deleting…") : QStringLiteral("Delete"));
        m_delete->setEnabled(!busy);
    });
    // Only the dialog showing the deleted list closes; deleting some other list leaves it open.
    connect(&m_model, &PriceListsModel::deleted, this, [this](const QString &id) {
        if (id == m_id)
            m_dialog->close();
    });
}

void PriceListDetails::open(const QJsonObject &list)
{
    m_id = list.value(u"_id").toString();
    m_dialog->setTitle(list.value(u"name").toString());
    // The dialog is reused across rows, so the previous list's facts and override lines are
    // removed before rebuilding.
    kit::clearLayout(m_content);
    QWidget *card = m_dialog->card();
    const QString adjustment = PriceListsModel::adjustmentText(list);
    const QJsonArray items = list.value(u"items").toArray();
    // Overrides are in the list's own currency.
    const QString currency = list.value(u"currency").toString(QStringLiteral("AED"));
    // Example: an adjustment of 5 of type fixed reads "+5 AED (fixed)"; any other type reads as a
    // percent of base, and zero reads "None".
    const QList<std::pair<QString, QString>> facts{
        {QStringLiteral("Currency"), currency},
        {QStringLiteral("Adjustment"),
         adjustment.isEmpty()
             ? QStringLiteral("None")
             : adjustment + (list.value(u"adjustmentType").toString() == u"fixed" ? QStringLiteral(" (fixed)")
                                                                                  : QStringLiteral(" (% of base)"))},
        {QStringLiteral("Default"), list.value(u"isDefault").toBool() ? QStringLiteral("Yes") : QStringLiteral("No")},
        {QStringLiteral("Status"), statusOf(list)},
        {QStringLiteral("Valid From"), dateOrDash(list.value(u"validFrom").toString())},
        {QStringLiteral("Valid To"), dateOrDash(list.value(u"validTo").toString())},
        {QStringLiteral("Item Overrides"), QStringLiteral("%1 items").arg(items.size())},
    };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < facts.size(); ++i) {
        grid->addWidget(kit::makeLabel(facts[i].first, QStringLiteral("muted"), card), i, 0);
        grid->addWidget(kit::makeLabel(facts[i].second, QStringLiteral("factValue"), card), i, 1);
    }
    grid->setColumnStretch(1, 1);
    m_content->addLayout(grid);
    // One line per override: the item's name, or its id when it has no name, beside its price
    // formatted in the list's currency.
    for (const QJsonValue &value : items) {
        const QJsonObject entry = value.toObject();
        QString name = entry.value(u"itemName").toString();
        if (name.isEmpty())
            name = entry.value(u"itemId").toString();
        auto *line = new QHBoxLayout;
        line->addWidget(kit::makeLabel(name, QString(), card), 1);
        line->addWidget(kit::makeLabel(core::formatMoney(decimalOf(entry.value(u"price")), currency),
                                       QStringLiteral("factValue"), card));
        m_content->addLayout(line);
    }
    // Reopening while the same list is still being deleted keeps Delete disabled; the changed()
    // handler would not run again until the next model change.
    m_delete->setEnabled(!m_model.deleting(m_id));
    m_dialog->open(m_delete);
}

PriceListsScreen::PriceListsScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new PriceListsModel(context, this))
    , m_rows(new RecordTable(columns(), this))
    , m_page(new kit::ListPage(QStringLiteral("Price Lists"),
                               QStringLiteral("Manage pricing tiers for different customers or scenarios"), this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    auto *add = m_page->heading()->addButton(QStringLiteral("New Price List"), QStringLiteral("primary"));
    // The button only navigates; the form screen does the creating.
    connect(add, &QPushButton::clicked, m_model, &PriceListsModel::newList);
    for (const QString &caption :
         {QStringLiteral("Total Lists"), QStringLiteral("Active"), QStringLiteral("Default List")}) {
        QPushButton *card = m_page->addCard(caption);
        // The cards show figures only and are made non-checkable, so clicking one does not toggle
        // it.
        card->setCheckable(false);
        m_cards.append(card);
    }
    kit::DataTable *table = m_page->table();
    table->setModel(m_rows);
    table->stretchColumn(Name);
    // The details dialog is made on the first row click and reused by every later click.
    connect(table, &kit::DataTable::rowClicked, this, [this](int row, int) {
        if (!m_details)
            m_details = new PriceListDetails(*m_model, this);
        m_details->open(m_rows->record(row));
    });
    m_model->setNoun(QStringLiteral("price list"), QStringLiteral("price lists"));
    connect(m_page->pager(), &kit::Pager::pageRequested, m_model, &PriceListsModel::setPage);

    connect(m_model, &PriceListsModel::changed, this, &PriceListsScreen::refresh);
    // Draws the cards and the table's empty state at once, before any data arrives.
    refresh();
    // Runs on the next event-loop turn, after the constructor returns. Using m_model as the
    // context object drops the call if the model is destroyed first.
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe({QStringLiteral("price_lists_updated")});
    });
}

void PriceListsScreen::refresh()
{
    // The cards are addressed by their creation order: total, active, default.
    m_page->setCardFigure(m_cards[0], QStringLiteral("Total Lists"), core::formatCount(m_model->records().size()));
    m_page->setCardFigure(m_cards[1], QStringLiteral("Active"), core::formatCount(m_model->activeCount()));
    m_page->setCardFigure(m_cards[2], QStringLiteral("Default List"), m_model->defaultName());
    // The four texts are, in order, the loading text, the failure text, and the empty state's
    // title and hint.
    showRows(*m_page, *m_model, *m_rows,
             {QStringLiteral("Loading…"), QStringLiteral("Failed to load price lists"),
              QStringLiteral("No price lists yet"),
              QStringLiteral("Create a price list to manage custom pricing for different customers.")});
}

} // namespace tamarel::inventory
