/*
 * Fills the item detail drawer: open takes an item object, sets the title, badge and subtitle,
 * rebuilds the Overview grid and, for stocked items, hands the item to the embedded ItemStockTab.
 * Tab pills switch between the overview widget and the stock tab through showTab. When the stock
 * tab stores a correction for the open item, the drawer patches its own copy of the quantity and
 * redraws, then passes the news on through stockChanged.
 */
#include "inventory/items/ItemDetailDrawer.h"

#include "core/money/MoneyText.h"
#include "inventory/items/StockStatus.h"
#include "inventory/stock/ItemStockTab.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/PillStrip.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamarel::inventory {

namespace {

// Pill indexes, matching the order in which the constructor adds the two tabs.
enum Tab { Overview, Stock };

QString orDash(const QString &text)
{
    // Empty values show as an em dash so a grid row never looks missing.
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// "Out of stock", "Critical", "Low stock", "Overstock", "Healthy".
QString stockBadge(StockStatus status)
{
    switch (status) {
    case StockStatus::Out:
        return QStringLiteral("Out of stock");
    case StockStatus::Critical:
        return QStringLiteral("Critical");
    case StockStatus::Low:
        return QStringLiteral("Low stock");
    case StockStatus::Over:
        return QStringLiteral("Overstock");
    case StockStatus::Ok:
        return QStringLiteral("Healthy");
    // Services get no badge text.
    case StockStatus::NotStocked:
        return {};
    }
    return {};
}

} // namespace

ItemDetailDrawer::ItemDetailDrawer(app::ClientContext &context, QWidget *parent)
    : kit::DetailDrawer(QStringLiteral("Item details"), parent)
    , m_overview(kit::makePlain(this))
    , m_stock(new ItemStockTab(context, this))
{
    addTab(QStringLiteral("Overview"));
    addTab(QStringLiteral("Stock"));
    body()->addWidget(m_overview);
    body()->addWidget(m_stock);
    // The layout is parented to m_overview, which installs it; fillOverview reads it back through
    // a static_cast.
    new QVBoxLayout(m_overview);
    m_overview->layout()->setContentsMargins(0, 0, 0, 0);
    m_overview->layout()->setSpacing(10);
    // A long item name wraps rather than running under the badge.
    title()->setWordWrap(true);
    auto *edit = addAction(QStringLiteral("Edit"));
    auto *record = addAction(QStringLiteral("Open record"));
    // Both actions send the same request, reading the id at click time so they follow whichever
    // item is open.
    for (QPushButton *button : {edit, record})
        connect(button, &QPushButton::clicked, this, [this] { Q_EMIT editRequested(m_item.value(u"_id").toString()); });
    connect(this, &kit::DetailDrawer::tabChosen, this, &ItemDetailDrawer::showTab);
    connect(m_stock, &ItemStockTab::stockChanged, this, [this](const QString &id, double quantity) {
        // The badge and the overview show the stored figure, not the one opened.
        if (id == m_item.value(u"_id").toString()) {
            m_item.insert(QStringLiteral("quantity"), quantity);
            // Until the item is read again its value follows the new quantity at its unit cost.
            m_item.remove(QStringLiteral("stockValue"));
            fillHeading();
            fillOverview();
        }
        // Emitted for every stored correction, including one for a different item.
        Q_EMIT stockChanged();
    });
    // Starts on Overview so the Stock page is hidden until chosen.
    showTab(Overview);
}

void ItemDetailDrawer::open(const QJsonObject &item)
{
    m_item = item;
    fillHeading();
    fillOverview();
    // A service holds no stock: no Stock tab, so nothing to correct.
    const bool stocked = stockStatusOf(item) != StockStatus::NotStocked;
    tabs()->pill(Stock)->setVisible(stocked);
    // setItem is skipped for services along with hiding their pill.
    if (stocked)
        m_stock->setItem(item);
    // Each open returns to Overview, both the selected pill and the visible page, even if Stock
    // was last shown.
    setCurrentTab(Overview);
    showTab(Overview);
    show();
}

void ItemDetailDrawer::update(const QJsonObject &item)
{
    // A reply for any other item is ignored, so a late read cannot replace the item now open; the
    // chosen tab is left alone.
    if (item.value(u"_id").toString() != itemId())
        return;
    m_item = item;
    fillHeading();
    fillOverview();
}

QString ItemDetailDrawer::itemId() const
{
    return m_item.value(u"_id").toString();
}

void ItemDetailDrawer::fillHeading()
{
    const StockStatus status = stockStatusOf(m_item);
    setTitle(m_item.value(u"name").toString());
    setBadge(stockBadge(status), stockTone(status));
    // Code, brand and category always take a place, as dashes when empty; the unit joins only when
    // set, e.g. "A-1 · — · Tools · Tracked in pcs".
    QStringList facts{orDash(m_item.value(u"item_code").toString()), orDash(m_item.value(u"brand").toString()),
                      orDash(m_item.value(u"category").toString())};
    if (const QString unit = m_item.value(u"unit").toString(); !unit.isEmpty())
        facts << QStringLiteral("Tracked in ") + unit;
    setSubtitle(facts.join(QStringLiteral(" · ")));
}

void ItemDetailDrawer::showTab(int index)
{
    m_overview->setVisible(index == Overview);
    m_stock->setVisible(index == Stock);
}

void ItemDetailDrawer::fillOverview()
{
    auto *column = static_cast<QVBoxLayout *>(m_overview->layout());
    // The overview is rebuilt from scratch on each fill, so the previous labels are cleared first.
    kit::clearLayout(column);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    // Zero or negative reorder points show a dash instead of a number.
    const double reorder = decimalOf(m_item.value(u"reorder_point"));
    const QString type = m_item.value(u"type").toString();
    QList<std::pair<QString, QString>> facts{
        {QStringLiteral("SKU / Code"), orDash(m_item.value(u"item_code").toString())},
        {QStringLiteral("Brand"), orDash(m_item.value(u"brand").toString())},
        {QStringLiteral("Category"), orDash(m_item.value(u"category").toString())},
        {QStringLiteral("Type"), type.isEmpty() ? QStringLiteral("goods") : type},
        {QStringLiteral("Unit"), orDash(m_item.value(u"unit").toString())},
        {QStringLiteral("Reorder pt"), reorder > 0 ? QString::number(reorder) : QStringLiteral("—")}};
    // Stock is worth what it cost, not what it may sell for.
    if (stockStatusOf(m_item) != StockStatus::NotStocked)
        facts.append({QStringLiteral("Inventory value"), core::formatAed(stockValueOf(m_item))});
    // One row per fact: muted label in column 0, wrapping value in column 1, which takes all spare
    // width.
    for (int i = 0; i < facts.size(); ++i) {
        grid->addWidget(kit::makeLabel(facts[i].first, QStringLiteral("muted"), m_overview), i, 0);
        auto *value = kit::makeLabel(facts[i].second, {}, m_overview);
        value->setWordWrap(true);
        grid->addWidget(value, i, 1);
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    // The sales description wins; the general one is the fallback, and with neither the section is
    // left out.
    QString description = m_item.value(u"sales_description").toString();
    if (description.isEmpty())
        description = m_item.value(u"description").toString();
    if (!description.isEmpty()) {
        column->addWidget(kit::makeLabel(QStringLiteral("Description"), QStringLiteral("sectionLabel"), m_overview));
        auto *text = kit::makeLabel(description, {}, m_overview);
        text->setWordWrap(true);
        column->addWidget(text);
    }
    // The stock summary line is always the last entry, services included.
    column->addWidget(kit::makeLabel(stockListText(m_item), QStringLiteral("muted"), m_overview));
}

} // namespace tamarel::inventory
