/*
 * Shows one item's stock tab from an ItemStockModel. refresh rebuilds the figures line, then the
 * warehouse, transaction and history cards from scratch on every `changed`. Both Stock in and
 * Stock out open one shared AdjustStockDialog for the current item. When that correction finishes,
 * the tab emits stockChanged and reloads the same item, which refetches everything.
 */
#include "inventory/stock/ItemStockTab.h"

#include "app/ClientContext.h"
#include "core/date/Dates.h"
#include "core/money/MoneyText.h"
#include "inventory/items/ItemUnits.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/AdjustStockDialog.h"
#include "inventory/stock/AdjustStockModel.h"
#include "inventory/stock/ItemStockModel.h"
#include "inventory/stock/StockTexts.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

QString sign(ItemTransaction::Kind kind)
{
    // Sales take stock away. Receipts and open purchase orders are both shown with a plus.
    return kind == ItemTransaction::Kind::Sale ? QStringLiteral("−") : QStringLiteral("+");
}

// Adds one row: the left text with an optional muted sub-line beneath it, and the right value
// beside them in the `factValue` style.
void addLine(QVBoxLayout *column, QWidget *parent, const QString &left, const QString &right, const QString &sub = {})
{
    auto *line = new QHBoxLayout;
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(kit::makeLabel(left, QString(), parent));
    if (!sub.isEmpty())
        text->addWidget(kit::makeLabel(sub, QStringLiteral("muted"), parent));
    line->addLayout(text, 1);
    line->addWidget(kit::makeLabel(right, QStringLiteral("factValue"), parent));
    column->addLayout(line);
}

} // namespace

ItemStockTab::ItemStockTab(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new ItemStockModel(context, this))
    , m_adjust(new AdjustStockModel(context.service, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *actions = new QHBoxLayout;
    // Both buttons run the same handler, and the button's text is not passed to the dialog.
    for (const QString &text : {QStringLiteral("Stock in"), QStringLiteral("Stock out")}) {
        auto *button = kit::makeButton(text, QString(), this);
        connect(button, &QPushButton::clicked, this, [this] {
            // The dialog is created on first use and reused after that.
            if (!m_dialog)
                m_dialog = new AdjustStockDialog(*m_adjust, this);
            m_dialog->open(m_model->item());
        });
        actions->addWidget(button);
    }
    actions->addStretch();
    column->addLayout(actions);
    m_figures = kit::makeLabel(QString(), QStringLiteral("muted"), this);
    m_figures->setWordWrap(true);
    column->addWidget(m_figures);

    auto *warehouses = new kit::Card(QStringLiteral("By Warehouse"), {}, this);
    m_warehouses = new QVBoxLayout;
    warehouses->body()->addLayout(m_warehouses);
    column->addWidget(warehouses);
    auto *transactions = new kit::Card(QStringLiteral("Transactions"), {}, this);
    m_transactions = new QVBoxLayout;
    transactions->body()->addLayout(m_transactions);
    column->addWidget(transactions);
    auto *history = new kit::Card(QStringLiteral("History"), {}, this);
    m_history = new QVBoxLayout;
    history->body()->addLayout(m_history);
    column->addWidget(history);
    column->addStretch();

    connect(m_model, &ItemStockModel::changed, this, &ItemStockTab::refresh);
    connect(m_adjust, &AdjustStockModel::finished, this, [this](double quantity) {
        const QString id = m_model->item().value(u"_id").toString();
        // The quantity comes straight from the adjust model's `finished` signal and is passed on
        // with the item's id.
        Q_EMIT stockChanged(id, quantity);
        // Passing the current item back in restarts every fetch, so the figures reflect the stored
        // correction.
        m_model->setItem(m_model->item());
    });
}

void ItemStockTab::setItem(const QJsonObject &item)
{
    m_model->setItem(item);
}

void ItemStockTab::refresh()
{
    const QJsonObject &item = m_model->item();
    const QString unit = unitOrUnits(item.value(u"unit").toString());
    const ItemAvailability &a = m_model->availability();
    // The five values fill %1 to %5 in order, so the unit, given last, lands in the %5 after "On
    // hand" only.
    m_figures->setText(QStringLiteral("On hand %1 %5 · Committed %2 · Available %3 · Requested %4")
                           .arg(quantityText(a.inHand), quantityText(a.committed), quantityText(a.available),
                                quantityText(a.requested), unit));

    // Every refresh empties and refills the card, because refresh runs again for each reply that
    // arrives.
    kit::clearLayout(m_warehouses);
    const auto held = m_model->warehouseStock();
    if (held.isEmpty())
        m_warehouses->addWidget(
            kit::makeLabel(QStringLiteral("No warehouse breakdown yet."), QStringLiteral("muted"), this));
    for (const auto &[name, quantity] : held)
        addLine(m_warehouses, this, name, quantityText(quantity) + u' ' + unit);

    kit::clearLayout(m_transactions);
    const auto &rows = m_model->transactions();
    if (rows.isEmpty()) {
        m_transactions->addWidget(kit::makeLabel(QStringLiteral("No Transactions"), QStringLiteral("factValue"), this));
        m_transactions->addWidget(
            kit::makeLabel(QStringLiteral("Sales and purchase orders appear here."), QStringLiteral("muted"), this));
    }
    for (const ItemTransaction &row : rows) {
        QString sub = row.party;
        if (!row.forCustomer.isEmpty())
            sub += QStringLiteral(" · for ") + row.forCustomer;
        // A transaction without a date shows a dash instead of being passed to formatDate.
        sub += QStringLiteral(" · ") + (row.date.isEmpty() ? QStringLiteral("—") : core::formatDate(row.date));
        addLine(m_transactions, this, row.number,
                sign(row.kind) + quantityText(row.quantity) + QStringLiteral(" · ") + core::formatAed(row.total), sub);
    }

    kit::clearLayout(m_history);
    // The history always starts with the item's `opening_stock` and ends with its current
    // `quantity`. The adjustment records fall between them.
    addLine(m_history, this, QStringLiteral("Opening Stock"),
            QStringLiteral("%1 units").arg(quantityText(decimalOf(item.value(u"opening_stock")))),
            QStringLiteral("Initial inventory"));
    // The empty hint waits until every request has answered, so it does not show while the history
    // is still loading.
    if (m_model->history().isEmpty() && !m_model->loading())
        m_history->addWidget(
            kit::makeLabel(QStringLiteral("Stock movements appear here after dispatches and adjustments."),
                           QStringLiteral("muted"), this));
    for (const QJsonObject &entry : m_model->history()) {
        // Any type other than "increase" is shown with a minus.
        const bool increase = entry.value(u"type").toString() == u"increase";
        const QString reason = entry.value(u"reason").toString();
        QStringList parts;
        // Only `adjustedAt` is shown as the date, even though the sort falls back to `createdAt`.
        const QString date = entry.value(u"adjustedAt").toString();
        if (!date.isEmpty())
            parts << core::formatDate(date);
        // Non-empty reference and party name are joined after the date in the sub-line.
        for (const auto field : {u"reference", u"partyName"}) {
            if (const QString text = entry.value(field).toString(); !text.isEmpty())
                parts << text;
        }
        addLine(m_history, this, reason.isEmpty() ? QStringLiteral("Adjustment") : reasonLabel(reason),
                (increase ? QStringLiteral("+") : QStringLiteral("−")) +
                    quantityText(decimalOf(entry.value(u"quantity"))) + QStringLiteral(" units"),
                parts.join(QStringLiteral(" · ")));
    }
    addLine(m_history, this, QStringLiteral("Current Stock"),
            QStringLiteral("%1 units remaining").arg(quantityText(decimalOf(item.value(u"quantity")))));
}

} // namespace tamarel::inventory
