/*
 * Builds the item form's widgets and keeps them in step with an ItemFormModel. The constructor
 * builds each section, registering every text input and select under a field key in m_inputs or
 * m_selects; edits flow into the model through setText, setCodeSuffix or chooseGroup. Each changed
 * signal from the model runs refresh, which rewrites unfocused fields, options, visibility,
 * errors, profit, image and the side preview from the model's state. fillInputs writes every
 * field, focused or not, and clears the unsaved-changes flag; it runs once at construction and,
 * when editing, once more on the first change after open() returns. The model's open() is deferred
 * to the event loop so the page is fully built before loading starts.
 */
#include "inventory/items/ItemFormPage.h"

#include "app/ClientContext.h"
#include "core/controls/CustomSelect.h"
#include "core/controls/FollowText.h"
#include "core/guard/UnsavedChangesGuard.h"
#include "core/money/BaseCurrency.h"
#include "inventory/items/ItemFormModel.h"
#include "inventory/items/ItemUnits.h"
#include "kit/widgets/Controls.h"
#include "kit/widgets/Page.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tamarel::inventory {

using kit::Card;
using kit::makeButton;
using kit::makeLabel;

namespace {

// Width in pixels below which refresh switches the save button to its short text ("Save" or
// "Update").
constexpr int kNarrow = 900;

// Turns the model's (value, label) pairs into select options, keeping their order.
QList<core::SelectOption> optionsOf(const ItemFormModel::Options &pairs)
{
    QList<core::SelectOption> out;
    for (const auto &[value, label] : pairs)
        out.append({value, label});
    return out;
}

// A type card: its name over a line that wraps, as tall as its words need
// whichever of the two is chosen (a plain button sizes itself to one line).
class TypeCard : public QPushButton {
public:
    // The second line starts empty; callers fill it through line(), as buildIdentity and refresh
    // do.
    TypeCard(const QString &name, QWidget *parent)
        : QPushButton(parent)
        , m_line(makeLabel({}, QStringLiteral("muted"), this))
    {
        setProperty("role", QStringLiteral("typeCard"));
        setAccessibleName(name);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // A Minimum vertical policy lets the card grow taller than its hint when wrapped text
        // needs more room.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(14, 10, 14, 10);
        column->setSpacing(2);
        auto *title = makeLabel(name, QStringLiteral("factValue"), this);
        m_line->setWordWrap(true);
        // Both labels let mouse events through, so a click on the text still reaches the button
        // and toggles it.
        for (QLabel *label : {title, m_line}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            column->addWidget(label);
        }
    }

    QLabel *line() const { return m_line; }
    // All sizing comes from the inner layout, so the card's height follows the wrapped line rather
    // than a single-line button height.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    // With height-for-width, a narrow card is given the extra height its wrapped words need.
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

private:
    QLabel *m_line;
};

} // namespace

// An empty itemId means a new item: it picks the title and save text here, and the model reads it
// as not editing.
ItemFormPage::ItemFormPage(app::ClientContext &context, const QString &itemId, QWidget *parent)
    : kit::FormPage(itemId.isEmpty() ? QStringLiteral("New Item") : QStringLiteral("Edit Item"),
                    itemId.isEmpty() ? QStringLiteral("Save Item") : QStringLiteral("Update Item"), parent)
    , m_model(new ItemFormModel(context, itemId, identity::timerSchedule(this), this))
{
    buildIdentity();
    buildPhysical();
    buildPricing();
    buildStock();
    buildMedia();
    buildPreview();
    // Cancelling the form is handed to the model's cancel().
    setCancelCheck([this] { m_model->cancel(); });
    connect(this, &kit::FormPage::saveRequested, m_model, &ItemFormModel::save);
    // item_code maps to m_code because the code input is built directly and never registered in
    // m_inputs; other keys are looked up in m_inputs, then m_selects, and an unknown key focuses
    // nothing.
    connect(m_model, &ItemFormModel::focusField, this, [this](const QString &field) {
        if (field == QStringLiteral("item_code"))
            m_code->setFocus();
        else if (QLineEdit *edit = m_inputs.value(field))
            edit->setFocus();
        else if (core::CustomSelect *choice = m_selects.value(field))
            choice->setFocus();
    });
    connect(m_model, &ItemFormModel::changed, this, &ItemFormPage::refresh);
    // Shows the model's starting values and clears the dirty flag before anything has loaded.
    fillInputs();
    // A zero-delay timer runs open() after construction returns; using m_model as the context
    // drops the call if the model is destroyed first.
    QTimer::singleShot(0, m_model, [this] {
        m_model->open();
        // When editing, a single-shot connection refills every field once from the loaded item,
        // then disconnects itself.
        if (m_model->editing())
            connect(m_model, &ItemFormModel::changed, this, &ItemFormPage::fillInputs, Qt::SingleShotConnection);
    });
}

// Clicking a type card only writes "type" into the model; refresh then sets both cards' checked
// state from isService(), overriding the button's own toggle.
void ItemFormPage::buildIdentity()
{
    Card *card = addSection(QStringLiteral("Identity"));
    auto *types = new QHBoxLayout;
    types->setSpacing(12);
    auto *goods = new TypeCard(QStringLiteral("Physical Goods"), card);
    auto *service = new TypeCard(QStringLiteral("Service"), card);
    service->line()->setText(QStringLiteral("Intangible · no inventory"));
    m_goods = goods;
    m_goodsText = goods->line();
    m_service = service;
    types->addWidget(m_goods, 1);
    types->addWidget(m_service, 1);
    card->body()->addLayout(types);
    connect(m_goods, &QPushButton::clicked, m_model,
            [this] { m_model->setText(QStringLiteral("type"), QStringLiteral("goods")); });
    connect(m_service, &QPushButton::clicked, m_model,
            [this] { m_model->setText(QStringLiteral("type"), QStringLiteral("service")); });

    // The code row pairs a lead label, showing the chosen group's prefix and a hyphen, with an
    // edit holding only the suffix; that edit goes to setCodeSuffix rather than setText.
    auto *codeBox = kit::makePlain(card);
    auto *codeRow = new QHBoxLayout(codeBox);
    codeRow->setContentsMargins(0, 0, 0, 0);
    codeRow->setSpacing(4);
    m_codeLead = makeLabel({}, QStringLiteral("code"), codeBox);
    m_code = kit::makeInput(QStringLiteral("Item Code (SKU) *"), QStringLiteral("ITM-001"), codeBox);
    codeRow->addWidget(m_codeLead);
    codeRow->addWidget(m_code, 1);
    core::followText(m_code, m_model, &ItemFormModel::setCodeSuffix);
    addFields(card, {{QStringLiteral("name"), QStringLiteral("Item Name *"),
                      input(QStringLiteral("name"), QStringLiteral("Item Name *"), QStringLiteral("Item name"), card)},
                     {QStringLiteral("item_code"), QStringLiteral("Item Code (SKU) *"), codeBox}});
    // Unit options are fixed from itemUnits(), so refresh only reselects the value for this
    // select.
    auto *unit = select(QStringLiteral("unit"), QStringLiteral("Unit *"), card);
    unit->setOptions(optionsOf(itemUnits()));
    unit->setPlaceholder(QStringLiteral("Select unit"));
    // The category select is routed by select() to chooseGroup, so picking a group can also change
    // the code prefix.
    addFields(card, {{QStringLiteral("unit"), QStringLiteral("Unit *"), unit},
                     {QStringLiteral("category"), QStringLiteral("Category / Group"),
                      select(QStringLiteral("category"), QStringLiteral("Category / Group"), card)}});
    addFields(card, {{QStringLiteral("brand"), QStringLiteral("Brand"),
                      input(QStringLiteral("brand"), QStringLiteral("Brand"), QStringLiteral("Brand"), card)},
                     {QStringLiteral("manufacturer"), QStringLiteral("Manufacturer"),
                      input(QStringLiteral("manufacturer"), QStringLiteral("Manufacturer"),
                            QStringLiteral("Manufacturer"), card)}});
}

// The section is kept in m_physical so refresh can hide it when the item is a service.
void ItemFormPage::buildPhysical()
{
    m_physical = addSection(QStringLiteral("Physical"));
    QList<Field> sizes;
    for (const auto &[key, label] : {std::pair{"length", "Length"}, std::pair{"width", "Width"},
                                     std::pair{"height", "Height"}, std::pair{"weight", "Weight (kg)"}}) {
        // Labels are read as UTF-8 and keys as Latin-1; each key doubles as the model field name
        // and the m_inputs key.
        const QString name = QString::fromUtf8(label);
        sizes.append(
            {QString::fromLatin1(key), name, input(QString::fromLatin1(key), name, QStringLiteral("0"), m_physical)});
    }
    addFields(m_physical, sizes);
    auto *dimensionUnit = select(QStringLiteral("dimension_unit"), QStringLiteral("Dimension Unit"), m_physical);
    dimensionUnit->setOptions(core::textOptions({"cm", "in", "mm", "m"}));
    addFields(m_physical, {{QStringLiteral("dimension_unit"), QStringLiteral("Dimension Unit"), dimensionUnit},
                           {QStringLiteral("upc"), QStringLiteral("UPC"),
                            input(QStringLiteral("upc"), QStringLiteral("UPC"), QStringLiteral("UPC"), m_physical)}});
    QList<Field> codes;
    // Each code field is labelled with its key in capitals, e.g. "ean" becomes "EAN", used for
    // label and placeholder alike.
    for (const char *key : {"mpn", "ean", "isbn"}) {
        const QString name = QString::fromLatin1(key).toUpper();
        codes.append({QString::fromLatin1(key), name, input(QString::fromLatin1(key), name, name, m_physical)});
    }
    addFields(m_physical, codes);
}

// The two checkboxes feed setSales and setPurchase; refresh blocks their signals when restoring
// them, so the model is not written back to.
void ItemFormPage::buildPricing()
{
    Card *card = addSection(QStringLiteral("Pricing"));
    auto *toggles = new QHBoxLayout;
    m_sales = new QCheckBox(QStringLiteral("Sales Information"), card);
    m_purchase = new QCheckBox(QStringLiteral("Purchase Information"), card);
    for (QCheckBox *box : {m_sales, m_purchase})
        box->setAccessibleName(box->text());
    toggles->addWidget(m_sales, 1);
    toggles->addWidget(m_purchase, 1);
    card->body()->addLayout(toggles);
    connect(m_sales, &QCheckBox::toggled, m_model, &ItemFormModel::setSales);
    connect(m_purchase, &QCheckBox::toggled, m_model, &ItemFormModel::setPurchase);
    // The currency is read once for the price labels; the profit strip reads it again on each
    // refresh.
    const QString currency = core::baseCurrency();
    const QString selling = QStringLiteral("Selling Price (%1)").arg(currency);
    const QString cost = QStringLiteral("Cost Price (%1)").arg(currency);
    addFields(card, {{QStringLiteral("selling_price"), selling,
                      input(QStringLiteral("selling_price"), selling, QStringLiteral("0.00"), card)},
                     {QStringLiteral("cost_price"), cost,
                      input(QStringLiteral("cost_price"), cost, QStringLiteral("0.00"), card)}});
    addFields(card, {{QStringLiteral("sales_account"), QStringLiteral("Sales Account"),
                      select(QStringLiteral("sales_account"), QStringLiteral("Sales Account"), card)},
                     {QStringLiteral("cost_account"), QStringLiteral("Purchase Account"),
                      select(QStringLiteral("cost_account"), QStringLiteral("Purchase Account"), card)}});
    addFields(card, {{QStringLiteral("sales_description"), QStringLiteral("Sales Description"),
                      input(QStringLiteral("sales_description"), QStringLiteral("Sales Description"),
                            QStringLiteral("Sales description…"), card)},
                     {QStringLiteral("cost_description"), QStringLiteral("Purchase Description"),
                      input(QStringLiteral("cost_description"), QStringLiteral("Purchase Description"),
                            QStringLiteral("Purchase description…"), card)}});
    addField(card, QStringLiteral("preferred_vendor"), QStringLiteral("Preferred Vendor"),
             select(QStringLiteral("preferred_vendor"), QStringLiteral("Preferred Vendor"), card));
    // The profit strip is shown or hidden by refresh through showsProfit().
    m_profit = makeLabel({}, QStringLiteral("notice"), card);
    m_profit->setWordWrap(true);
    card->body()->addWidget(m_profit);
}

// The tracking checkbox, its note and the tracked-field container are created here, but their
// visibility and note text are decided in refresh.
void ItemFormPage::buildStock()
{
    m_stock = addSection(QStringLiteral("Stock"));
    addFields(m_stock,
              {{QStringLiteral("quantity"), QStringLiteral("Opening Quantity"),
                input(QStringLiteral("quantity"), QStringLiteral("Opening Quantity"), QStringLiteral("0"), m_stock)},
               {QStringLiteral("reorder_point"), QStringLiteral("Reorder Point"),
                input(QStringLiteral("reorder_point"), QStringLiteral("Reorder Point"),
                      QStringLiteral("alert threshold"), m_stock)}});
    m_tracking = new QCheckBox(QStringLiteral("Track Inventory for this item"), m_stock);
    m_tracking->setAccessibleName(m_tracking->text());
    m_stock->body()->addWidget(m_tracking);
    connect(m_tracking, &QCheckBox::toggled, m_model, &ItemFormModel::setTracking);
    m_trackingNote = makeLabel({}, QStringLiteral("hint"), m_stock);
    m_trackingNote->setWordWrap(true);
    m_stock->body()->addWidget(m_trackingNote);
    m_trackingFields = kit::makePlain(m_stock);
    auto *tracked = new QHBoxLayout(m_trackingFields);
    tracked->setContentsMargins(0, 0, 0, 0);
    tracked->setSpacing(12);
    // Inventory account and rate each get their own column with equal stretch inside
    // m_trackingFields, which refresh hides as a whole.
    for (const auto &[key, label, control] :
         {std::tuple<QString, QString, QWidget *>{
              QStringLiteral("inventory_account"), QStringLiteral("Inventory Account *"),
              select(QStringLiteral("inventory_account"), QStringLiteral("Inventory Account *"), m_trackingFields)},
          std::tuple<QString, QString, QWidget *>{QStringLiteral("opening_stock_rate"), QStringLiteral("Rate per Unit"),
                                                  input(QStringLiteral("opening_stock_rate"),
                                                        QStringLiteral("Rate per Unit"), QStringLiteral("0.00"),
                                                        m_trackingFields)}}) {
        auto *cell = new QVBoxLayout;
        kit::addField(cell, label, control);
        tracked->addLayout(cell, 1);
    }
    m_stock->body()->addWidget(m_trackingFields);
}

// Remove clears the model's "image" value to an empty string, which refresh shows as the empty
// drop box again.
void ItemFormPage::buildMedia()
{
    Card *card = addSection(QStringLiteral("Media"), QStringLiteral("PNG · JPG · WEBP · max 5 MB · up to 15 images"));
    auto *row = new QHBoxLayout;
    m_image = makeLabel(QStringLiteral("Drag & drop images here"), QStringLiteral("emptyBox"), card);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setMinimumHeight(110);
    row->addWidget(m_image, 1);
    auto *browse = makeButton(QStringLiteral("Browse Files"), QString(), card);
    auto *remove = makeButton(QStringLiteral("Remove"), QStringLiteral("dangerOutline"), card);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(browse);
    buttons->addWidget(remove);
    buttons->addStretch();
    row->addLayout(buttons);
    card->body()->addLayout(row);
    connect(browse, &QPushButton::clicked, this, &ItemFormPage::chooseImage);
    connect(remove, &QPushButton::clicked, m_model, [this] { m_model->setText(QStringLiteral("image"), QString()); });
}

// The preview card is parented to the title's parent widget and placed in the side column; the
// trailing stretch keeps it pinned to the top.
void ItemFormPage::buildPreview()
{
    auto *preview = new Card(QStringLiteral("Preview"), {}, title()->parentWidget());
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
    side()->addWidget(preview);
    side()->addStretch();
}

// Registers the edit under key, so fillInputs, refresh and focusField can find it, and forwards
// each text change to the model under that same key.
QLineEdit *ItemFormPage::input(const QString &key, const QString &label, const QString &placeholder, QWidget *parent)
{
    auto *edit = kit::makeInput(label, placeholder, parent);
    m_inputs.insert(key, edit);
    core::followText(edit, m_model, [this, key](const QString &text) { m_model->setText(key, text); });
    return edit;
}

// Registers the select under key; a change to "category" goes through chooseGroup so prefix
// handling applies, every other key is stored as plain text.
core::CustomSelect *ItemFormPage::select(const QString &key, const QString &label, QWidget *parent)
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

// Reads the chosen file into the model as a data URL: "data:", the MIME name, ";base64," and the
// encoded bytes, e.g. "data:image/png;base64,…". A cancelled dialog gives an empty path, which
// returns without changes, as does a non-image type or a file that cannot be opened.
void ItemFormPage::chooseImage()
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

// Unlike refresh, this writes every input and select even when focused, so it is meant for a full
// load rather than live updates.
void ItemFormPage::fillInputs()
{
    for (auto it = m_inputs.begin(); it != m_inputs.end(); ++it)
        core::fillText(it.value(), m_model->text(it.key()));
    for (auto it = m_selects.begin(); it != m_selects.end(); ++it)
        it.value()->setValue(m_model->text(it.key()));
    core::fillText(m_code, m_model->codeSuffix());
    // Blocking the checkboxes' signals keeps restored states from calling setSales, setPurchase or
    // setTracking on the model.
    const QSignalBlocker a(m_sales), b(m_purchase), c(m_tracking);
    m_sales->setChecked(m_model->sales());
    m_purchase->setChecked(m_model->purchase());
    m_tracking->setChecked(m_model->tracking());
    // Values just loaded from the model must not count as unsaved edits, so the guard is cleared
    // before refresh.
    core::unsavedChanges().setDirty(false);
    refresh();
}

void ItemFormPage::refresh()
{
    const bool editing = m_model->editing();
    // Read on every refresh, including the one from resizeEvent, so the save text follows the
    // current width.
    const bool narrow = width() < kNarrow;
    setSaveText(editing ? (narrow ? QStringLiteral("Update") : QStringLiteral("Update Item"))
                        : (narrow ? QStringLiteral("Save") : QStringLiteral("Save Item")));
    setSaving(m_model->saving());
    // The view follows the model, whoever changed it; the field being typed in keeps its text.
    for (auto it = m_inputs.cbegin(); it != m_inputs.cend(); ++it) {
        // A focused input keeps its text so typing is not overwritten or its cursor moved while
        // the model echoes changes back.
        if (!it.value()->hasFocus())
            core::fillText(it.value(), m_model->text(it.key()));
    }
    // Signals are blocked so setting the checked state does not feed back into the model's
    // setters.
    for (auto [box, on] : {std::pair{m_sales, m_model->sales()}, std::pair{m_purchase, m_model->purchase()},
                           std::pair{m_tracking, m_model->tracking()}}) {
        const QSignalBlocker blocker(box);
        box->setChecked(on);
    }
    const bool goods = !m_model->isService();
    m_goods->setChecked(goods);
    m_service->setChecked(!goods);
    m_goodsText->setText(m_model->tracking() ? QStringLiteral("Tangible product · stock tracked")
                                             : QStringLiteral("Tangible product"));
    m_physical->setVisible(goods);
    m_stock->setVisible(goods);

    // The lead label is shown only when a group prefix exists; without one the placeholder shows a
    // full code such as ITM-001, with one it asks only for the suffix.
    const QString prefix = m_model->prefix();
    m_codeLead->setVisible(!prefix.isEmpty());
    m_codeLead->setText(prefix + u'-');
    m_code->setPlaceholderText(prefix.isEmpty() ? QStringLiteral("ITM-001") : QStringLiteral("suffix…"));
    if (!m_code->hasFocus())
        core::fillText(m_code, m_model->codeSuffix());

    // Options are rebuilt only when their count differs from what the select already holds; the
    // placeholder switches to the empty-list message when there are none, and the model's value is
    // reselected either way.
    const auto setOptions = [this](const QString &key, const ItemFormModel::Options &options, const QString &empty) {
        core::CustomSelect *choice = m_selects.value(key);
        if (choice->options().size() != options.size())
            choice->setOptions(optionsOf(options));
        choice->setPlaceholder(options.isEmpty() ? empty : QStringLiteral("Select…"));
        choice->setValue(m_model->text(key));
    };
    const QString noAccounts = QStringLiteral("No accounts yet — add in Finance");
    setOptions(QStringLiteral("sales_account"), m_model->salesAccounts(), noAccounts);
    setOptions(QStringLiteral("cost_account"), m_model->costAccounts(), noAccounts);
    setOptions(QStringLiteral("inventory_account"), m_model->inventoryAccounts(), noAccounts);
    setOptions(QStringLiteral("category"), m_model->groups(), QStringLiteral("No groups yet — add in Item Groups"));
    setOptions(QStringLiteral("preferred_vendor"), m_model->vendors(), QStringLiteral("Select vendor"));
    // Both unit selects have fixed options set at build time, so only their values are restored.
    m_selects.value(QStringLiteral("unit"))->setValue(m_model->text(QStringLiteral("unit")));
    m_selects.value(QStringLiteral("dimension_unit"))->setValue(m_model->text(QStringLiteral("dimension_unit")));

    // Only name, item code and unit show errors; a key with no entry in shownErrors passes an
    // empty string.
    for (const QString &key : {QStringLiteral("name"), QStringLiteral("item_code"), QStringLiteral("unit")})
        setFieldError(key, m_model->shownErrors().value(key));

    // Price and description inputs are disabled while their section's checkbox is off, but their
    // text stays in the model.
    m_inputs.value(QStringLiteral("selling_price"))->setEnabled(m_model->sales());
    m_inputs.value(QStringLiteral("sales_description"))->setEnabled(m_model->sales());
    m_inputs.value(QStringLiteral("cost_price"))->setEnabled(m_model->purchase());
    m_inputs.value(QStringLiteral("cost_description"))->setEnabled(m_model->purchase());
    // The tracking checkbox appears only when sales and purchase are both on; its fields also need
    // tracking on, and the note switches to explain which case applies.
    const bool both = m_model->sales() && m_model->purchase();
    m_tracking->setVisible(both);
    m_trackingFields->setVisible(both && m_model->tracking());
    m_trackingNote->setText(both
                                ? QStringLiteral("Cannot be changed after transactions are recorded")
                                : QStringLiteral("Enable Sales & Purchase to unlock inventory tracking\nToggle both on "
                                                 "in the Pricing section above."));
    m_profit->setVisible(m_model->showsProfit());
    // Gross profit is shown with two decimals and margin and markup with one, e.g. a profit of 50
    // reads "50.00".
    m_profit->setText(QStringLiteral("Gross Profit  %1 %2     Margin  %3%     Markup  %4%")
                          .arg(core::baseCurrency(), QString::number(m_model->grossProfit(), 'f', 2),
                               QString::number(m_model->margin(), 'f', 1), QString::number(m_model->markup(), 'f', 1)));

    // The stored data URL is decoded from the text after its first comma and scaled to fit 200×100
    // with aspect kept; an empty value clears the pixmap and restores the drop hint.
    const QString image = m_model->text(QStringLiteral("image"));
    if (image.isEmpty()) {
        m_image->setPixmap({});
        m_image->setText(QStringLiteral("Drag & drop images here"));
    } else {
        QPixmap picture;
        picture.loadFromData(QByteArray::fromBase64(image.section(u',', 1).toLatin1()));
        m_image->setPixmap(picture.scaled(200, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }

    // The preview falls back to placeholders: "Item name…" for no name, "—" for no code.
    m_previewAvatar->setText(m_model->initials());
    const QString name = m_model->text(QStringLiteral("name"));
    m_previewName->setText(name.isEmpty() ? QStringLiteral("Item name…") : name);
    const QString code = m_model->text(QStringLiteral("item_code"));
    // The price is parsed as a number and printed with two decimals, so "12.5" shows as 12.50 and
    // non-numeric text as 0.00.
    QString lines = (code.isEmpty() ? QStringLiteral("—") : code) + u'\n' +
                    (goods ? QStringLiteral("📦 Goods") : QStringLiteral("🔧 Service")) + QStringLiteral(" · ") +
                    unitOrUnits(m_model->text(QStringLiteral("unit"))) + u'\n' + QStringLiteral("Price  ") +
                    QString::number(m_model->text(QStringLiteral("selling_price")).toDouble(), 'f', 2);
    // Quantity is listed only for goods, with an empty value shown as 0.
    if (goods) {
        const QString quantity = m_model->text(QStringLiteral("quantity"));
        lines += QStringLiteral("   Qty  ") + (quantity.isEmpty() ? QStringLiteral("0") : quantity);
    }
    m_previewLines->setText(lines);
    m_completeness->setText(QStringLiteral("Completeness  ") + QString::number(m_model->completeness()) + u'%');
}

// Refreshing after every resize lets the save button text follow the kNarrow threshold.
void ItemFormPage::resizeEvent(QResizeEvent *event)
{
    kit::FormPage::resizeEvent(event);
    refresh();
}

} // namespace tamarel::inventory
