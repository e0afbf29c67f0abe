#include "inventory/items/ItemFormScreen.h"

#include "app/ClientContext.h"
#include "app/routes/RoutePattern.h"
#include "core/controls/CustomSelect.h"
#include "core/guard/FormGuard.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "inventory/items/ItemFormModel.h"
#include "inventory/items/ItemUnits.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>

namespace tamarel::inventory {

using kit::addField;
using kit::Card;
using kit::makeButton;
using kit::makeLabel;

namespace {

constexpr int kNarrow = 900;

QList<core::SelectOption> optionsOf(const ItemFormModel::Options &pairs)
{
    QList<core::SelectOption> out;
    for (const auto &[value, label] : pairs)
        out.append({value, label});
    return out;
}

QGridLayout *grid(Card *card)
{
    auto *layout = new QGridLayout;
    layout->setHorizontalSpacing(12);
    layout->setVerticalSpacing(10);
    card->body()->addLayout(layout);
    return layout;
}

} // namespace

ItemFormScreen::ItemFormScreen(app::ClientContext &context, const app::RouteMatch &match)
    : ItemFormScreen(context, match.param(QStringLiteral("id")))
{
}

ItemFormScreen::ItemFormScreen(app::ClientContext &context, const QString &itemId, QWidget *parent)
    : QWidget(parent)
    , m_model(new ItemFormModel(context, itemId, identity::timerSchedule(this), this))
    , m_guard(new core::FormGuard(core::unsavedChanges(), this))
{
    QVBoxLayout *column = kit::makeScrollingPage(this, 1180);
    QWidget *page = column->parentWidget();

    auto *heading = new QHBoxLayout;
    m_title = makeLabel(m_model->editing() ? QStringLiteral("Edit Item") : QStringLiteral("New Item"),
                        QStringLiteral("pageTitle"), page);
    heading->addWidget(m_title, 1);
    auto *cancel = makeButton(QStringLiteral("Cancel"), QString(), page);
    m_save = makeButton(QStringLiteral("Save Item"), QStringLiteral("primary"), page);
    heading->addWidget(cancel);
    heading->addWidget(m_save);
    column->addLayout(heading);

    m_split = new QBoxLayout(QBoxLayout::LeftToRight);
    m_split->setSpacing(16);
    auto *main = new QVBoxLayout;
    main->setSpacing(16);
    m_split->addLayout(main, 3);
    column->addLayout(m_split);

    auto *identityCard = new Card(QStringLiteral("Identity"), {}, page);
    auto *types = new QHBoxLayout;
    m_goods = makeButton(QStringLiteral("Physical Goods\nTangible product · stock tracked"), QStringLiteral("typeCard"),
                         identityCard);
    m_goods->setAccessibleName(QStringLiteral("Physical Goods"));
    m_service =
        makeButton(QStringLiteral("Service\nIntangible · no inventory"), QStringLiteral("typeCard"), identityCard);
    m_service->setAccessibleName(QStringLiteral("Service"));
    for (QPushButton *card : {m_goods, m_service}) {
        card->setCheckable(true);
        card->setMinimumHeight(60);
        types->addWidget(card);
    }
    identityCard->body()->addLayout(types);
    QGridLayout *ids = grid(identityCard);
    auto *nameCell = new QVBoxLayout;
    m_errors.insert(QStringLiteral("name"), addField(nameCell, QStringLiteral("Item Name *"),
                                                     input(QStringLiteral("name"), QStringLiteral("Item Name"),
                                                           QStringLiteral("Item name"), identityCard),
                                                     QStringLiteral(" ")));
    ids->addLayout(nameCell, 0, 0, 1, 2);
    auto *codeCell = new QVBoxLayout;
    auto *codeBox = kit::makePlain(identityCard);
    auto *codeRow = new QHBoxLayout(codeBox);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->setSpacing(4);
    m_codeLead = makeLabel({}, QStringLiteral("code"), codeBox);
    m_code = kit::makeInput(QStringLiteral("Item Code (SKU)"), QStringLiteral("ITM-001"), codeBox);
    codeRow->addWidget(m_codeLead);
    codeRow->addWidget(m_code, 1);
    m_errors.insert(QStringLiteral("item_code"),
                    addField(codeCell, QStringLiteral("Item Code (SKU) *"), codeBox, QStringLiteral(" ")));
    m_code->setAccessibleName(QStringLiteral("Item Code (SKU)"));
    ids->addLayout(codeCell, 1, 0);
    auto *unitCell = new QVBoxLayout;
    auto *unit = select(QStringLiteral("unit"), QStringLiteral("Unit *"), identityCard);
    unit->setOptions(optionsOf(itemUnits()));
    unit->setPlaceholder(QStringLiteral("Select unit"));
    m_errors.insert(QStringLiteral("unit"), addField(unitCell, QStringLiteral("Unit *"), unit, QStringLiteral(" ")));
    ids->addLayout(unitCell, 1, 1);
    auto *groupCell = new QVBoxLayout;
    addField(groupCell, QStringLiteral("Category / Group"),
             select(QStringLiteral("category"), QStringLiteral("Category / Group"), identityCard));
    ids->addLayout(groupCell, 2, 0);
    auto *brandCell = new QVBoxLayout;
    addField(brandCell, QStringLiteral("Brand"),
             input(QStringLiteral("brand"), QStringLiteral("Brand"), QStringLiteral("Brand"), identityCard));
    ids->addLayout(brandCell, 2, 1);
    main->addWidget(identityCard);

    auto *physical = new Card(QStringLiteral("Physical"), {}, page);
    QGridLayout *dims = grid(physical);
    const std::pair<QString, QString> sizes[]{{QStringLiteral("length"), QStringLiteral("Length")},
                                              {QStringLiteral("width"), QStringLiteral("Width")},
                                              {QStringLiteral("height"), QStringLiteral("Height")},
                                              {QStringLiteral("weight"), QStringLiteral("Weight (kg)")}};
    for (int i = 0; i < 4; ++i) {
        auto *cell = new QVBoxLayout;
        addField(cell, sizes[i].second, input(sizes[i].first, sizes[i].second, QStringLiteral("0"), physical));
        dims->addLayout(cell, 0, i);
    }
    const std::pair<QString, QString> codes[]{{QStringLiteral("manufacturer"), QStringLiteral("Manufacturer")},
                                              {QStringLiteral("upc"), QStringLiteral("UPC")},
                                              {QStringLiteral("mpn"), QStringLiteral("MPN")},
                                              {QStringLiteral("ean"), QStringLiteral("EAN")}};
    for (int i = 0; i < 4; ++i) {
        auto *cell = new QVBoxLayout;
        addField(cell, codes[i].second, input(codes[i].first, codes[i].second, codes[i].second, physical));
        dims->addLayout(cell, 1, i);
    }
    main->addWidget(physical);

    auto *pricing = new Card(QStringLiteral("Pricing"), {}, page);
    QGridLayout *prices = grid(pricing);
    m_sales = new QCheckBox(QStringLiteral("Sales Information"), pricing);
    m_purchase = new QCheckBox(QStringLiteral("Purchase Information"), pricing);
    prices->addWidget(m_sales, 0, 0);
    prices->addWidget(m_purchase, 0, 1);
    auto *sell = new QVBoxLayout;
    addField(
        sell, QStringLiteral("Selling Price (AED)"),
        input(QStringLiteral("selling_price"), QStringLiteral("Selling Price (AED)"), QStringLiteral("0.00"), pricing));
    prices->addLayout(sell, 1, 0);
    auto *cost = new QVBoxLayout;
    addField(cost, QStringLiteral("Cost Price (AED)"),
             input(QStringLiteral("cost_price"), QStringLiteral("Cost Price (AED)"), QStringLiteral("0.00"), pricing));
    prices->addLayout(cost, 1, 1);
    auto *salesAccount = new QVBoxLayout;
    addField(salesAccount, QStringLiteral("Sales Account"),
             select(QStringLiteral("sales_account"), QStringLiteral("Sales Account"), pricing));
    prices->addLayout(salesAccount, 2, 0);
    auto *costAccount = new QVBoxLayout;
    addField(costAccount, QStringLiteral("Purchase Account"),
             select(QStringLiteral("cost_account"), QStringLiteral("Purchase Account"), pricing));
    prices->addLayout(costAccount, 2, 1);
    auto *salesText = new QVBoxLayout;
    addField(salesText, QStringLiteral("Sales Description"),
             input(QStringLiteral("sales_description"), QStringLiteral("Sales Description"),
                   QStringLiteral("Sales description…"), pricing));
    prices->addLayout(salesText, 3, 0);
    auto *costText = new QVBoxLayout;
    addField(costText, QStringLiteral("Purchase Description"),
             input(QStringLiteral("cost_description"), QStringLiteral("Purchase Description"),
                   QStringLiteral("Purchase description…"), pricing));
    prices->addLayout(costText, 3, 1);
    auto *vendor = new QVBoxLayout;
    addField(vendor, QStringLiteral("Preferred Vendor"),
             select(QStringLiteral("preferred_vendor"), QStringLiteral("Preferred Vendor"), pricing));
    prices->addLayout(vendor, 4, 0);
    m_profit = makeLabel({}, QStringLiteral("notice"), pricing);
    pricing->body()->addWidget(m_profit);
    main->addWidget(pricing);

    auto *stock = new Card(QStringLiteral("Stock"), {}, page);
    QGridLayout *stockGrid = grid(stock);
    auto *opening = new QVBoxLayout;
    addField(opening, QStringLiteral("Opening Quantity *"),
             input(QStringLiteral("quantity"), QStringLiteral("Opening Quantity"), QStringLiteral("0"), stock));
    stockGrid->addLayout(opening, 0, 0);
    auto *reorder = new QVBoxLayout;
    addField(reorder, QStringLiteral("Reorder Point"),
             input(QStringLiteral("reorder_point"), QStringLiteral("Reorder Point"), QStringLiteral("alert threshold"),
                   stock));
    stockGrid->addLayout(reorder, 0, 1);
    m_tracking = new QCheckBox(QStringLiteral("Track Inventory for this item"), stock);
    stock->body()->addWidget(m_tracking);
    m_trackingNote = makeLabel({}, QStringLiteral("hint"), stock);
    m_trackingNote->setWordWrap(true);
    stock->body()->addWidget(m_trackingNote);
    m_trackingFields = kit::makePlain(stock);
    auto *tracked = new QGridLayout(m_trackingFields);
    tracked->setContentsMargins(0, 0, 0, 0);
    tracked->setHorizontalSpacing(12);
    auto *inventoryAccount = new QVBoxLayout;
    addField(inventoryAccount, QStringLiteral("Inventory Account *"),
             select(QStringLiteral("inventory_account"), QStringLiteral("Inventory Account"), m_trackingFields));
    tracked->addLayout(inventoryAccount, 0, 0);
    auto *openingStock = new QVBoxLayout;
    addField(
        openingStock, QStringLiteral("Opening Stock"),
        input(QStringLiteral("opening_stock"), QStringLiteral("Opening Stock"), QStringLiteral("0"), m_trackingFields));
    tracked->addLayout(openingStock, 0, 1);
    auto *rate = new QVBoxLayout;
    addField(rate, QStringLiteral("Rate per Unit"),
             input(QStringLiteral("opening_stock_rate"), QStringLiteral("Rate per Unit"), QStringLiteral("0.00"),
                   m_trackingFields));
    tracked->addLayout(rate, 0, 2);
    stock->body()->addWidget(m_trackingFields);
    main->addWidget(stock);

    auto *media =
        new Card(QStringLiteral("Media"), QStringLiteral("PNG · JPG · WEBP · max 5 MB · up to 15 images"), page);
    auto *mediaRow = new QHBoxLayout;
    m_image = makeLabel(QStringLiteral("Drag & drop images here"), QStringLiteral("emptyBox"), media);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setMinimumHeight(110);
    mediaRow->addWidget(m_image, 1);
    auto *browse = makeButton(QStringLiteral("Browse Files"), QString(), media);
    auto *remove = makeButton(QStringLiteral("Remove"), QStringLiteral("dangerOutline"), media);
    auto *mediaButtons = new QVBoxLayout;
    mediaButtons->addWidget(browse);
    mediaButtons->addWidget(remove);
    mediaButtons->addStretch();
    mediaRow->addLayout(mediaButtons);
    media->body()->addLayout(mediaRow);
    main->addWidget(media);
    main->addStretch();

    auto *side = new QVBoxLayout;
    auto *preview = new Card(QStringLiteral("Preview"), {}, page);
    auto *who = new QHBoxLayout;
    m_previewAvatar = kit::makeAvatar({}, 48, preview);
    who->addWidget(m_previewAvatar);
    m_previewName = makeLabel({}, QStringLiteral("factValue"), preview);
    m_previewName->setWordWrap(true);
    who->addWidget(m_previewName, 1);
    preview->body()->addLayout(who);
    m_previewLines = makeLabel({}, QStringLiteral("muted"), preview);
    m_previewLines->setWordWrap(true);
    preview->body()->addWidget(m_previewLines);
    m_completeness = makeLabel({}, QStringLiteral("factValue"), preview);
    preview->body()->addWidget(m_completeness);
    side->addWidget(preview);
    side->addStretch();
    m_split->addLayout(side, 1);
    column->addStretch();

    connect(m_goods, &QPushButton::clicked, m_model,
            [this] { m_model->setText(QStringLiteral("type"), QStringLiteral("goods")); });
    connect(m_service, &QPushButton::clicked, m_model,
            [this] { m_model->setText(QStringLiteral("type"), QStringLiteral("service")); });
    connect(m_code, &QLineEdit::textEdited, m_model, &ItemFormModel::setCodeSuffix);
    connect(m_sales, &QCheckBox::toggled, m_model, &ItemFormModel::setSales);
    connect(m_purchase, &QCheckBox::toggled, m_model, &ItemFormModel::setPurchase);
    connect(m_tracking, &QCheckBox::toggled, m_model, &ItemFormModel::setTracking);
    connect(browse, &QPushButton::clicked, this, &ItemFormScreen::chooseImage);
    connect(remove, &QPushButton::clicked, m_model, [this] { m_model->setText(QStringLiteral("image"), QString()); });
    connect(cancel, &QPushButton::clicked, m_model, &ItemFormModel::cancel);
    connect(m_save, &QPushButton::clicked, m_model, &ItemFormModel::save);
    connect(m_model, &ItemFormModel::focusField, this, [this](const QString &field) {
        if (field == QStringLiteral("item_code"))
            m_code->setFocus();
        else if (QLineEdit *edit = m_inputs.value(field))
            edit->setFocus();
        else if (core::CustomSelect *choice = m_selects.value(field))
            choice->setFocus();
    });
    connect(m_model, &ItemFormModel::changed, this, &ItemFormScreen::refresh);
    fillInputs();
    QTimer::singleShot(0, m_model, [this] {
        m_model->open();
        if (m_model->editing())
            connect(m_model, &ItemFormModel::changed, this, &ItemFormScreen::fillInputs, Qt::SingleShotConnection);
    });
}

QLineEdit *ItemFormScreen::input(const QString &key, const QString &label, const QString &placeholder, QWidget *parent)
{
    auto *edit = kit::makeInput(label, placeholder, parent);
    m_inputs.insert(key, edit);
    connect(edit, &QLineEdit::textEdited, m_model, [this, key](const QString &text) { m_model->setText(key, text); });
    return edit;
}

core::CustomSelect *ItemFormScreen::select(const QString &key, const QString &label, QWidget *parent)
{
    auto *choice = new core::CustomSelect(parent);
    choice->setAccessibleName(label);
    m_selects.insert(key, choice);
    connect(choice, &core::CustomSelect::changed, m_model, [this, key](const QString &value) {
        if (key == QStringLiteral("category"))
            m_model->chooseGroup(value);
        else
            m_model->setText(key, value);
    });
    return choice;
}

void ItemFormScreen::chooseImage()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Browse Files"), {},
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg *.webp)"));
    QFile file(path);
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    if (path.isEmpty() || !type.startsWith(QStringLiteral("image/")) || !file.open(QIODevice::ReadOnly))
        return;
    m_model->setText(QStringLiteral("image"), QStringLiteral("data:") + type + QStringLiteral(";base64,") +
                                                  QString::fromLatin1(file.readAll().toBase64()));
}

void ItemFormScreen::fillInputs()
{
    for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it)
        it.value()->setText(m_model->text(it.key()));
    for (auto it = m_selects.begin(); it != m_selects.end(); ++it)
        it.value()->setValue(m_model->text(it.key()));
    m_code->setText(m_model->codeSuffix());
    const QSignalBlocker a(m_sales), b(m_purchase), c(m_tracking);
    m_sales->setChecked(m_model->sales());
    m_purchase->setChecked(m_model->purchase());
    m_tracking->setChecked(m_model->tracking());
    core::unsavedChanges().setDirty(false);
    refresh();
}

void ItemFormScreen::refresh()
{
    const bool editing = m_model->editing();
    const bool narrow = width() < kNarrow;
    kit::setButtonText(m_save, m_model->saving() ? QStringLiteral("Saving…")
                               : editing         ? (narrow ? QStringLiteral("Update") : QStringLiteral("Update Item"))
                                                 : (narrow ? QStringLiteral("Save") : QStringLiteral("Save Item")));
    m_save->setEnabled(!m_model->saving());
    const bool goods = m_model->text(QStringLiteral("type")) != QStringLiteral("service");
    m_goods->setChecked(goods);
    m_service->setChecked(!goods);

    const QString prefix = m_model->prefix();
    m_codeLead->setVisible(!prefix.isEmpty());
    m_codeLead->setText(prefix + u'-');
    m_code->setPlaceholderText(prefix.isEmpty() ? QStringLiteral("ITM-001") : QStringLiteral("suffix…"));
    if (m_code->text() != m_model->codeSuffix() && !m_code->hasFocus())
        m_code->setText(m_model->codeSuffix());

    const auto setOptions = [this](const QString &key, const ItemFormModel::Options &options, const QString &empty) {
        core::CustomSelect *choice = m_selects.value(key);
        if (choice->options().size() != options.size())
            choice->setOptions(optionsOf(options));
        choice->setPlaceholder(options.isEmpty() ? empty : QStringLiteral("Select…"));
        choice->setValue(m_model->text(key));
    };
    const QString noAccounts = QStringLiteral("No accounts yet — add in Finance");
    setOptions(QStringLiteral("sales_account"), m_model->accounts(), noAccounts);
    setOptions(QStringLiteral("cost_account"), m_model->accounts(), noAccounts);
    setOptions(QStringLiteral("inventory_account"), m_model->accounts(), noAccounts);
    setOptions(QStringLiteral("category"), m_model->groups(), QStringLiteral("No groups yet — add in Item Groups"));
    setOptions(QStringLiteral("preferred_vendor"), m_model->vendors(), QStringLiteral("Select vendor"));
    m_selects.value(QStringLiteral("unit"))->setValue(m_model->text(QStringLiteral("unit")));

    for (auto it = m_errors.begin(); it != m_errors.end(); ++it) {
        const QString message = m_model->shownErrors().value(it.key());
        it.value()->setText(message.isEmpty() ? QStringLiteral(" ") : message);
        it.value()->setProperty("role", message.isEmpty() ? QStringLiteral("hint") : QStringLiteral("error"));
        it.value()->style()->unpolish(it.value());
        it.value()->style()->polish(it.value());
    }

    m_inputs.value(QStringLiteral("selling_price"))->setEnabled(m_model->sales());
    m_inputs.value(QStringLiteral("sales_description"))->setEnabled(m_model->sales());
    m_inputs.value(QStringLiteral("cost_price"))->setEnabled(m_model->purchase());
    m_inputs.value(QStringLiteral("cost_description"))->setEnabled(m_model->purchase());
    const bool both = m_model->sales() && m_model->purchase();
    m_tracking->setVisible(both);
    m_trackingFields->setVisible(both && m_model->tracking());
    m_trackingNote->setText(both
                                ? QStringLiteral("Cannot be changed after transactions are recorded")
                                : QStringLiteral("Enable Sales & Purchase to unlock inventory tracking\nToggle both on "
                                                 "in the Pricing section above."));
    m_profit->setVisible(m_model->showsProfit());
    m_profit->setText(QStringLiteral("Gross Profit  AED %1     Margin  %2%     Markup  %3%")
                          .arg(QString::number(m_model->grossProfit(), 'f', 2),
                               QString::number(m_model->margin(), 'f', 1), QString::number(m_model->markup(), 'f', 1)));

    const QString image = m_model->text(QStringLiteral("image"));
    if (image.isEmpty()) {
        m_image->setPixmap({});
        m_image->setText(QStringLiteral("Drag & drop images here"));
    } else {
        QPixmap picture;
        picture.loadFromData(QByteArray::fromBase64(image.section(u',', 1).toLatin1()));
        m_image->setPixmap(picture.scaled(200, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    m_previewAvatar->setText(m_model->initials());
    const QString name = m_model->text(QStringLiteral("name"));
    m_previewName->setText(name.isEmpty() ? QStringLiteral("Item name…") : name);
    const QString code = m_model->text(QStringLiteral("item_code"));
    QString unitLabel = m_model->text(QStringLiteral("unit"));
    m_previewLines->setText((code.isEmpty() ? QStringLiteral("—") : code) + u'\n' +
                            (goods ? QStringLiteral("📦 Goods") : QStringLiteral("🔧 Service")) + QStringLiteral(" · ") +
                            unitOrUnits(unitLabel) + u'\n' + QStringLiteral("Price  ") +
                            QString::number(m_model->text(QStringLiteral("selling_price")).toDouble(), 'f', 2) +
                            QStringLiteral("   Qty  ") +
                            (m_model->text(QStringLiteral("quantity")).isEmpty()
                                 ? QStringLiteral("0")
                                 : m_model->text(QStringLiteral("quantity"))));
    m_completeness->setText(QStringLiteral("Completeness  ") + QString::number(m_model->completeness()) + u'%');
}

void ItemFormScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_split->setDirection(event->size().width() < kNarrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    refresh();
}

} // namespace tamarel::inventory
