/*
 * Shows one stock item in a side drawer with a Details tab and a History tab. Both pages are built
 * once in the constructor and then refilled from the panel model. open hands the row to the model
 * and returns to Details. Each changed signal runs refresh, which clears and rebuilds the fact
 * rows, warehouse rows and history lines. Choosing History asks the model to load adjustments the
 * first time, and fillHistory draws loading, failure, empty or the list according to the model's
 * history state.
 */
#include "inventory/stock/StockItemPanel.h"

#include "inventory/stock/StockItemPanelModel.h"
#include "inventory/stock/StockTexts.h"
#include "kit/widgets/Controls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

// The values match the order of the addTab calls, so a tab index compares directly with them.
enum Tab { Details, History };

// A label and its value on one line, the value on the right.
void addRow(QVBoxLayout *column, QWidget *parent, const QString &label, const QString &value)
{
    auto *row = new QHBoxLayout;
    // The label gets stretch factor 1, so it takes the spare width and pushes the value to the
    // right edge.
    row->addWidget(kit::makeLabel(label, QStringLiteral("muted"), parent), 1);
    auto *shown = kit::makeLabel(value, QStringLiteral("factValue"), parent);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(shown);
    column->addLayout(row);
}

// Each section is its own nested layout, so clearLayout can empty one section without touching the
// fixed widgets around it.
QVBoxLayout *addColumn(QVBoxLayout *into, int spacing)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(spacing);
    into->addLayout(column);
    return column;
}

} // namespace

StockItemPanel::StockItemPanel(app::ClientContext &context, QWidget *parent)
    : kit::DetailDrawer(QStringLiteral("Item stock"), parent)
    , m_model(new StockItemPanelModel(context, this))
    , m_details(kit::makePlain(this))
    , m_history(kit::makePlain(this))
{
    addTab(QStringLiteral("Details"));
    addTab(QStringLiteral("History"));
    // Both pages sit in the body; showTab makes only the chosen one visible.
    body()->addWidget(m_details);
    body()->addWidget(m_history);

    auto *details = new QVBoxLayout(m_details);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(10);
    m_quantity = kit::makeLabel({}, QStringLiteral("figure"), m_details);
    details->addWidget(m_quantity);
    m_bar = new QProgressBar(m_details);
    m_bar->setAccessibleName(QStringLiteral("Stock level"));
    // The range 0–100 matches the percentage that the model clamps to.
    m_bar->setRange(0, 100);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(8);
    details->addWidget(m_bar);
    m_facts = addColumn(details, 6);
    details->addSpacing(6);
    details->addWidget(kit::makeLabel(QStringLiteral("By Warehouse"), QStringLiteral("sectionLabel"), m_details));
    m_warehouses = addColumn(details, 6);
    details->addStretch();

    auto *history = new QVBoxLayout(m_history);
    history->setContentsMargins(0, 0, 0, 0);
    m_historyLines = addColumn(history, 10);
    history->addStretch();

    connect(this, &kit::DetailDrawer::tabChosen, this, &StockItemPanel::showTab);
    connect(m_model, &StockItemPanelModel::changed, this, &StockItemPanel::refresh);
    // The panel starts on Details, with History hidden until it is chosen.
    showTab(Details);
}

void StockItemPanel::open(const QJsonObject &line)
{
    // The model reset puts history back to NotLoaded and emits changed, so the panel is redrawn
    // for the new row before it is shown.
    m_model->open(line);
    // Returns to Details even when History was showing for the previous item.
    setCurrentTab(Details);
    showTab(Details);
    show();
    raise();
}

void StockItemPanel::showTab(int index)
{
    m_details->setVisible(index == Details);
    m_history->setVisible(index == History);
    // The model only fetches while history is NotLoaded, so switching back and forth does not
    // fetch again.
    if (index == History)
        m_model->showHistory();
}

void StockItemPanel::refresh()
{
    const QJsonObject &line = m_model->line();
    setTitle(line.value(u"name").toString());
    setBadge(summaryClassLabel(m_model->classKey()), summaryClassTone(m_model->classKey()));
    fillDetails();
    fillHistory();
}

void StockItemPanel::fillDetails()
{
    m_quantity->setText(m_model->quantityLine());
    m_bar->setValue(m_model->barPercent());
    // Each section is emptied before it is filled, so rows do not pile up across refreshes.
    kit::clearLayout(m_facts);
    for (const auto &[label, value] : m_model->details())
        addRow(m_facts, m_details, label, value);
    kit::clearLayout(m_warehouses);
    const auto held = m_model->warehouses();
    // An item with no `warehouseStock` entries gets a hint in place of warehouse rows.
    if (held.isEmpty()) {
        auto *empty = kit::makeLabel(QStringLiteral("No warehouse breakdown yet. Use “Seed Warehouses” to populate "
                                                    "from current stock."),
                                     QStringLiteral("muted"), m_details);
        empty->setWordWrap(true);
        m_warehouses->addWidget(empty);
    }
    for (const auto &[name, quantity] : held)
        addRow(m_warehouses, m_details, name, quantity);
}

void StockItemPanel::fillHistory()
{
    kit::clearLayout(m_historyLines);
    switch (m_model->historyState()) {
    // NotLoaded also reads as loading, because the History tab starts the load as soon as it is
    // shown.
    case StockItemPanelModel::History::NotLoaded:
    case StockItemPanelModel::History::Loading:
        m_historyLines->addWidget(
            kit::makeLabel(QStringLiteral("Loading history…"), QStringLiteral("muted"), m_history));
        return;
    case StockItemPanelModel::History::Failed:
        m_historyLines->addWidget(
            kit::makeLabel(QStringLiteral("Failed to load history"), QStringLiteral("factValue"), m_history));
        return;
    case StockItemPanelModel::History::Loaded:
        break;
    }
    if (m_model->history().isEmpty()) {
        m_historyLines->addWidget(
            kit::makeLabel(QStringLiteral("No history yet"), QStringLiteral("factValue"), m_history));
        m_historyLines->addWidget(kit::makeLabel(QStringLiteral("Adjustments and returns will appear here."),
                                                 QStringLiteral("muted"), m_history));
        return;
    }
    for (const StockHistoryLine &entry : m_model->history()) {
        auto *row = new QHBoxLayout;
        auto *text = new QVBoxLayout;
        text->setSpacing(0);
        text->addWidget(kit::makeLabel(entry.reason, QString(), m_history));
        // The date goes first when present. For example, a date and a reference give "date ·
        // reference", and with no date only the reference shows.
        QStringList facts{entry.reference};
        if (!entry.date.isEmpty())
            facts.prepend(entry.date);
        text->addWidget(kit::makeLabel(facts.join(QStringLiteral(" · ")), QStringLiteral("muted"), m_history));
        row->addLayout(text, 1);
        auto *figures = new QVBoxLayout;
        figures->setSpacing(0);
        auto *quantity = kit::makeLabel(entry.quantity, QStringLiteral("factValue"), m_history);
        quantity->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(quantity);
        // The before and after line appears only when the model found both quantities on the
        // adjustment.
        if (!entry.change.isEmpty()) {
            auto *change = kit::makeLabel(entry.change, QStringLiteral("muted"), m_history);
            change->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figures->addWidget(change);
        }
        row->addLayout(figures);
        m_historyLines->addLayout(row);
    }
}

} // namespace tamarel::inventory
