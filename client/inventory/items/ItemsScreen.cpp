#include "inventory/items/ItemsScreen.h"

#include "app/ClientContext.h"
#include "app/routes/RoutePattern.h"
#include "core/csv/CsvImportModal.h"
#include "core/csv/CsvImportModel.h"
#include "core/dialog/ModalOverlay.h"
#include "inventory/items/ItemCatalogueModel.h"
#include "inventory/items/ItemImport.h"
#include "inventory/items/StockStatus.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

using kit::makeButton;
using kit::makeLabel;

ItemsScreen::ItemsScreen(app::ClientContext &context, const app::RouteMatch &)
    : ItemsScreen(context)
{
}

ItemsScreen::ItemsScreen(app::ClientContext &context, QWidget *parent)
    : QWidget(parent)
    , m_model(new ItemCatalogueModel(context, this))
    , m_importModel(new core::csv::CsvImportModel(context.service, itemImportTarget(), this))
{
    QVBoxLayout *column = kit::makeScrollingPage(this, 1100);
    QWidget *page = column->parentWidget();

    auto *heading = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(makeLabel(QStringLiteral("Inventory"), QStringLiteral("pageTitle"), page));
    m_header = makeLabel({}, QStringLiteral("muted"), page);
    titles->addWidget(m_header);
    heading->addLayout(titles, 1);
    auto *exportButton = makeButton(QStringLiteral("Export"), QString(), page);
    exportButton->setEnabled(false);
    auto *importButton = makeButton(QStringLiteral("Import"), QString(), page);
    auto *add = makeButton(QStringLiteral("New item"), QStringLiteral("primary"), page);
    heading->addWidget(exportButton, 0, Qt::AlignTop);
    heading->addWidget(importButton, 0, Qt::AlignTop);
    heading->addWidget(add, 0, Qt::AlignTop);
    column->addLayout(heading);

    m_figures = new QHBoxLayout;
    m_figures->setSpacing(12);
    column->addLayout(m_figures);

    auto *list = new QFrame(page);
    list->setProperty("role", QStringLiteral("card"));
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(18, 16, 18, 16);
    listColumn->setSpacing(12);
    auto *search = kit::makeInput(QStringLiteral("Search items"), QStringLiteral("Search name, code, brand…"), list);
    search->setClearButtonEnabled(true);
    listColumn->addWidget(search);
    m_tabs = new QHBoxLayout;
    m_tabs->setSpacing(6);
    for (const QString &tab : ItemCatalogueModel::tabs()) {
        auto *pill = makeButton(ItemCatalogueModel::tabLabel(tab), QStringLiteral("filterPill"), list);
        pill->setCheckable(true);
        connect(pill, &QPushButton::clicked, m_model, [this, tab] { m_model->setTab(tab); });
        m_tabs->addWidget(pill);
    }
    m_tabs->addStretch();
    listColumn->addLayout(m_tabs);
    m_state = makeLabel({}, QStringLiteral("emptyBox"), list);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setWordWrap(true);
    m_state->setMinimumHeight(120);
    listColumn->addWidget(m_state);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    listColumn->addLayout(m_rows);
    m_footer = makeLabel({}, QStringLiteral("muted"), list);
    listColumn->addWidget(m_footer);
    column->addWidget(list);
    column->addStretch();

    connect(add, &QPushButton::clicked, m_model, &ItemCatalogueModel::newItem);
    connect(importButton, &QPushButton::clicked, this, [this] {
        if (!m_import)
            m_import = new core::csv::CsvImportModal(*m_importModel, window());
        m_import->open();
    });
    connect(m_importModel, &core::csv::CsvImportModel::completed, m_model, &ItemCatalogueModel::load);
    connect(search, &QLineEdit::textChanged, m_model, &ItemCatalogueModel::setSearch);
    connect(m_model, &ItemCatalogueModel::changed, this, &ItemsScreen::refresh);
    refresh();
    QTimer::singleShot(0, m_model, [this] {
        m_model->load();
        m_model->subscribe();
    });
}

void ItemsScreen::refresh()
{
    m_header->setText(m_model->headerLine());
    kit::clearLayout(m_figures);
    const std::pair<QString, std::pair<QString, QString>> figures[]{
        {QStringLiteral("Total SKUs"), {m_model->totalSkus(), QString()}},
        {QStringLiteral("In stock"), {m_model->inStock(), m_model->inStockShare()}},
        {QStringLiteral("Low stock"), {m_model->lowStock(), QStringLiteral("needs reorder")}},
        {QStringLiteral("Out of stock"), {m_model->outOfStock(), m_model->outShare()}},
        {QStringLiteral("Portfolio value"), {m_model->portfolioValue(), QString()}},
    };
    QWidget *page = m_header->parentWidget();
    for (const auto &[label, values] : figures) {
        auto *tile = new QFrame(page);
        tile->setProperty("role", QStringLiteral("card"));
        auto *tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(14, 12, 14, 12);
        tileColumn->setSpacing(2);
        tileColumn->addWidget(makeLabel(label, QStringLiteral("muted"), tile));
        tileColumn->addWidget(makeLabel(values.first, QStringLiteral("figure"), tile));
        tileColumn->addWidget(
            makeLabel(values.second.isEmpty() ? QStringLiteral(" ") : values.second, QStringLiteral("hint"), tile));
        m_figures->addWidget(tile, 1);
    }
    const QStringList tabs = ItemCatalogueModel::tabs();
    for (int i = 0; i < tabs.size(); ++i) {
        auto *pill = qobject_cast<QPushButton *>(m_tabs->itemAt(i)->widget());
        kit::setButtonText(pill, ItemCatalogueModel::tabLabel(tabs[i]) + QStringLiteral(" (") +
                                     QString::number(m_model->countIn(tabs[i])) + u')');
        pill->setChecked(tabs[i] == m_model->tab());
    }

    kit::clearLayout(m_rows);
    const ItemListLoader &loader = m_model->loader();
    const QList<QJsonObject> shown = m_model->shown();
    if (loader.loading())
        m_state->setText(QStringLiteral("Loading inventory…"));
    else if (!loader.error().isEmpty())
        m_state->setText(QStringLiteral("Failed to load items\n") + loader.error());
    else
        m_state->setText(QStringLiteral("No items match\nAdjust filters or clear search"));
    m_state->setVisible(loader.loading() || !loader.error().isEmpty() || shown.isEmpty());
    m_footer->setText(m_model->showingText());
    if (loader.loading())
        return;
    QWidget *parent = m_state->parentWidget();
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QJsonObject &item : shown) {
        auto *row = new QPushButton(parent);
        row->setProperty("role", QStringLiteral("customerRow"));
        row->setAccessibleName(item.value(u"name").toString());
        row->setCursor(Qt::PointingHandCursor);
        row->setMinimumHeight(60);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(14, 8, 14, 8);
        line->setSpacing(12);
        line->addWidget(kit::makeAvatar(item.value(u"name").toString().left(2).toUpper(), 36, row));
        auto *text = new QVBoxLayout;
        text->setSpacing(2);
        text->addWidget(makeLabel(item.value(u"name").toString(), QStringLiteral("factValue"), row));
        const QString code = item.value(u"item_code").toString();
        const QString brand = item.value(u"brand").toString();
        text->addWidget(makeLabel((code.isEmpty() ? QStringLiteral("—") : code) + QStringLiteral(" · ") +
                                      (brand.isEmpty() ? QStringLiteral("—") : brand),
                                  QStringLiteral("muted"), row));
        line->addLayout(text, 1);
        auto *stock = makeLabel(stockListText(item), QStringLiteral("roleBadge"), row);
        stock->setProperty("tone", stockTone(stockStatusOf(item)));
        line->addWidget(stock, 0, Qt::AlignVCenter);
        const double price = decimalOf(item.value(u"selling_price"));
        auto *priceLabel =
            makeLabel(price > 0 ? QStringLiteral("AED ") + english.toString(price, 'f', 0) : QStringLiteral("—"),
                      QStringLiteral("factValue"), row);
        priceLabel->setMinimumWidth(90);
        priceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(priceLabel);
        for (QLabel *label : row->findChildren<QLabel *>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        const QString id = item.value(u"_id").toString();
        connect(row, &QPushButton::clicked, m_model, [this, id] { m_model->editItem(id); });
        m_rows->addWidget(row);
    }
}

} // namespace tamarel::inventory
